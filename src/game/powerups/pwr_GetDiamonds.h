#pragma once

#include "game/powerups/PowerUp.h"

namespace vellix {

/// The power-up that gives the player one special point (a diamond) for the ball that takes it.
class pwr_GetDiamonds : public PowerUp {
public:
    /// One special point, whatever the ball's size.
    void Effect(BallProperty& ball) override;
    /// Grows in.
    void Activate() override;
    /// Shrinks away, then goes.
    void Deactivate() override;
};

}  // namespace vellix
