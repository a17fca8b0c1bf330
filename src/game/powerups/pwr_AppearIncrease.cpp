/*
 * Scales a newly added object up from nothing, with OnStart setting the target before the routine
 * reads it.
 */
#include "game/powerups/pwr_AppearIncrease.h"

#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Vec3;

void pwr_AppearIncrease::OnCreate() { Owner().SetLocalScale(Vec3::Zero()); }

void pwr_AppearIncrease::OnStart() {
    currentScale = Vec3::One();
    StartRoutine(IncreaseEffect());
}

platform::StepRoutine pwr_AppearIncrease::IncreaseEffect() {
    float counter = 0.0f;
    const float duration = kDuration;
    while (counter <= 1.0f) {
        // With 0.12 s frames the counter takes 0, 0.4 and 0.8, so growth ends at 0.8.
        Owner().SetLocalScale(platform::Lerp(Vec3::Zero(), currentScale, counter));
        counter += platform::Time::DeltaTime() / duration;
        co_await platform::EndOfFrame{};
    }
}

}  // namespace vellix
