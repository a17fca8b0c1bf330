/*
 * Fits the reference resolution to the screen and keeps the canvas in the RenderRegistry while it
 * is attached.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

float Canvas::ScaleFactor() const {
    // The negated comparisons catch NaN as well as zero and negative sizes.
    if (!(referenceResolution_.x > 0.0f) || !(referenceResolution_.y > 0.0f)) return 1.0f;
    // The smaller ratio lets the whole reference area fit: 540×960 on a 1080×1200 screen gives
    // min(2, 1.25) = 1.25.
    const float scale = std::min(static_cast<float>(Screen::Width()) / referenceResolution_.x,
                                 static_cast<float>(Screen::Height()) / referenceResolution_.y);
    // A zero-sized screen would make every canvas unit infinitely large.
    return scale > 0.0f ? scale : 1.0f;
}

void Canvas::OnAttached() { RenderRegistry::Add(*this, RenderKind::Canvas); }

void Canvas::OnDetached() { RenderRegistry::Remove(*this); }

}  // namespace platform
