/*
 * Sends its own object's sprite through RiseAndFade from the first frame, wrapping the renderer in
 * a FloatingWorldVisual so that the object moves in world units.
 */
#include "game/feedback/PlusEffectSprite.h"

#include "game/feedback/FloatingWorldVisual.h"
#include "game/feedback/RiseAndFade.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void PlusEffectSprite::OnStart() {
    sprite = Owner().GetComponent<platform::SpriteRenderer>();
    platform::SpriteRenderer* renderer = sprite.Get();
    if (!renderer) {
        platform::Log::Warning("PlusEffectSprite on '" + Owner().Name() + "' has no sprite to show");
        // No routine starts on this path, so the object is removed here instead of staying in the
        // scene.
        OwnerScene().Destroy(&Owner());
        return;
    }
    StartRoutine(EffectRoutine(renderer));
}

platform::StepRoutine PlusEffectSprite::EffectRoutine(platform::SpriteRenderer* spr) {
    return RiseAndFade::Run(FloatingWorldVisual<platform::SpriteRenderer>(spr), kRise);
}

}  // namespace vellix
