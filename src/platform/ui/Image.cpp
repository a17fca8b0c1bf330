/*
 * Keeps the fill amount within 0..1, with NaN read as empty, and registers the image for drawing
 * while attached.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount); }

void Image::OnAttached() { RenderRegistry::Add(*this, RenderKind::UiImage); }

void Image::OnDetached() { RenderRegistry::Remove(*this); }

}  // namespace platform
