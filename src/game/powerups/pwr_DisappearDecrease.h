#pragma once

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"

namespace vellix {

/// Shrinks the object it is added to from its present scale to nothing in 0.3 s of scaled time,
/// then destroys the object (a power-up, with everything on it). The power-up kinds add it to
/// themselves when they end.
class pwr_DisappearDecrease : public platform::Behaviour {
public:
    /// Length of the shrink, seconds of scaled time.
    static constexpr float kDuration = 0.3f;

    /// Starts the shrink.
    void OnStart() override;

    /// The shrink. The counter moves on before the scale is set, so the last scale set is exactly
    /// zero, and the object goes one frame step later.
    platform::StepRoutine DecreaseEffect();
};

}  // namespace vellix
