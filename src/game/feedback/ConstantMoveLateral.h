#pragma once

#include "platform/core/Vec2.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"

namespace vellix {

/// Swings its screen element 10 canvas units to each side of where it was placed, forever, on
/// scaled time, starting from the middle towards the left.
class ConstantMoveLateral : public platform::Behaviour {
public:
    /// Half the swing distance, canvas units.
    static constexpr float kReach = 10.0f;
    /// Seconds of scaled time for one leg (one side to the other), read anew after each full
    /// swing; larger is slower. 0 or less jumps from end to end.
    float animationCycleSpeed = 1.0f;

    /// Takes the centre of the swing, once: a screen hidden mid-swing comes back around the
    /// same place.
    void OnCreate() override;
    /// Starts the swing from the centre.
    void OnEnable() override;

    /// The centre of the swing, canvas units (the element's anchored position at creation).
    platform::Vec2 Centre() const { return centre_; }

private:
    platform::StepRoutine SwingRoutine();
    void Place(platform::Vec2 position);
    platform::Vec2 centre_;
};

}  // namespace vellix
