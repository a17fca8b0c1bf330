/*
 * Lists a text in the render registry on attachment and takes it out on detachment.
 */
#include "platform/render/TextMesh.h"

#include "platform/render/RenderRegistry.h"

namespace platform {

void TextMesh::OnAttached() { RenderRegistry::Add(*this, RenderKind::WorldText); }

void TextMesh::OnDetached() { RenderRegistry::Remove(*this); }

}  // namespace platform
