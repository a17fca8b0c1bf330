/*
 * Registers the label as UiText while attached, the kind CanvasPainter looks for.
 */
#include "platform/ui/Text.h"

#include "platform/render/RenderRegistry.h"

namespace platform {

void Text::OnAttached() { RenderRegistry::Add(*this, RenderKind::UiText); }

void Text::OnDetached() { RenderRegistry::Remove(*this); }

}  // namespace platform
