#pragma once

#include <vector>

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace vellix {

/// Spins a fan picture and steps an arrow light through a list of heights, on scaled time.
class FanAnimation : public platform::Behaviour {
public:
    /// The picture that spins.
    platform::Ref<platform::SceneObject> fan;
    /// The arrow light that steps.
    platform::Ref<platform::SceneObject> arrowLight;
    /// Spin rate, degrees per second (negative turns the other way).
    float fanSpeed = 450.0f;
    /// Seconds of scaled time between two arrow steps.
    float arrowStepTime = 0.3f;
    /// The arrow light's local heights, visited in order. Empty: the arrow stays where it is.
    std::vector<float> ArrowAnimationPositionsY{0.0f, 0.0f, 0.0f};

    /// Starts (or restarts, after a hide) the arrow routine.
    void OnEnable() override;
    /// Turns the fan.
    void OnUpdate() override;

private:
    platform::StepRoutine ArrowRoutine();
};

}  // namespace vellix
