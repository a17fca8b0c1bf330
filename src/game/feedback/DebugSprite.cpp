/*
 * Switches off the object's sprite renderer and UI image at start, each looked up separately,
 * while the object itself stays active.
 */
#include "game/feedback/DebugSprite.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace vellix {

void DebugSprite::OnStart() {
    if (auto* sprite = Owner().GetComponent<platform::SpriteRenderer>()) sprite->SetEnabled(false);
    if (auto* image = Owner().GetComponent<platform::Image>()) image->SetEnabled(false);
}

}  // namespace vellix
