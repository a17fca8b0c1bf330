#pragma once

#include "game/powerups/PowerUp.h"

namespace vellix {

/// The power-up that adds five balls of the hitting ball's level and size at the ball spawn point, placed like starting balls.
class pwr_MoreBalls : public PowerUp {
public:
    /// Five balls of the ball's level and size at the spawn point, not fired.
    void Effect(BallProperty& ball) override;
    /// Grows in.
    void Activate() override;
    /// Shrinks away, then goes.
    void Deactivate() override;
    /// Balls added per hit.
    static constexpr int kBalls = 5;
};

}  // namespace vellix
