#pragma once

#include "game/powerups/PowerUp.h"

namespace vellix {

/// The power-up that raises every ball flying into it one colour level. Its hit message names the ball's level before the climb, in the colour of the level after it.
class pwr_IncreaseLevel : public PowerUp {
public:
    /// One level up.
    void Effect(BallProperty& ball) override;
    /// Grows in.
    void Activate() override;
    /// Shrinks away, then goes.
    void Deactivate() override;
    /// "+" and the ball's level, in the colour of the next level, above the power-up.
    void SpawnHitMessage(BallProperty& ball) override;
};

}  // namespace vellix
