#pragma once

#include "game/powerups/PowerUp.h"

namespace vellix {

/// The power-up that splits the hitting ball: one more ball of its level and size where it is, fired to the right and out of reach of other power-ups.
class pwr_Splitball : public PowerUp {
public:
    /// One ball of the ball's level and size at its position, fired at once.
    void Effect(BallProperty& ball) override;
    /// Grows in.
    void Activate() override;
    /// Shrinks away, then goes.
    void Deactivate() override;
};

}  // namespace vellix
