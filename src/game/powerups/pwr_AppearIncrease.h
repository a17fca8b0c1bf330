#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"

namespace vellix {

/// Grows the object it is added to from nothing to full size in 0.3 s of scaled time. The power-up
/// kinds add it to themselves when they appear.
class pwr_AppearIncrease : public platform::Behaviour {
public:
    /// Length of the grow-in, seconds of scaled time.
    static constexpr float kDuration = 0.3f;

    /// The scale to grow to; (1, 1, 1) from the first frame on.
    platform::Vec3 currentScale;

    /// Makes the object invisible at once (it is added at run time).
    void OnCreate() override;
    /// Starts the growth.
    void OnStart() override;

    /// The growth. The scale is set before the counter moves on, so the last scale set belongs to
    /// the last counter value not above 1, not always exactly the full size.
    platform::StepRoutine IncreaseEffect();
};

}  // namespace vellix
