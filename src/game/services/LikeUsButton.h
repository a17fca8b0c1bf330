#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace vellix {

/// The like button's life: its description text breathes (shrinks a little and grows back), and
/// the button hides for good once the page has been liked.
class LikeUsButton : public platform::Behaviour {
public:
    /// How far the description shrinks on each axis, local-scale units.
    static constexpr float kShrink = 0.05f;
    /// The text that breathes.
    platform::Ref<platform::SceneObject> descriptionText;
    /// Speed of the breathing, local-scale units per second of scaled time (its magnitude is
    /// used; 0 holds the text still).
    float animationVelocity = 0.0f;

    /// Takes the text's resting size, once: a button hidden mid-breath comes back at that size.
    void OnCreate() override;
    /// Starts (or restarts) the breathing from the text's current size.
    void OnEnable() override;
    /// Hides the button once the page is liked.
    void OnUpdate() override;

    /// The description's resting size, taken at creation.
    platform::Vec3 InitialScale() const { return initialScale_; }

private:
    platform::StepRoutine PulseRoutine();
    platform::Vec3 initialScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace vellix
