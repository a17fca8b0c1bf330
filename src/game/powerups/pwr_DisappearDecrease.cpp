/*
 * Shrinks its object over several frames and then destroys it.
 */
#include "game/powerups/pwr_DisappearDecrease.h"

#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Vec3;

void pwr_DisappearDecrease::OnStart() { StartRoutine(DecreaseEffect()); }

platform::StepRoutine pwr_DisappearDecrease::DecreaseEffect() {
    float counter = 0.0f;
    const float duration = kDuration;
    // Read once before the loop; reading it each frame would compound the shrink.
    const Vec3 startScale = Owner().LocalScale();
    while (counter <= 1.0f) {
        counter += platform::Time::DeltaTime() / duration;
        Owner().SetLocalScale(platform::Lerp(startScale, Vec3::Zero(), counter));
        co_await platform::EndOfFrame{};
    }
    // This removes the component running the routine too, so it has to be the last step.
    OwnerScene().Destroy(&Owner());
}

}  // namespace vellix
