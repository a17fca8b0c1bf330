#pragma once

#include "game/powerups/PowerUp.h"

namespace vellix {

/// The power-up that makes every ball flying into it double size.
class pwr_DoubleSize : public PowerUp {
public:
    /// The ball becomes double size (already double: it stays so, with a fresh collider).
    void Effect(BallProperty& ball) override;
    /// Grows in.
    void Activate() override;
    /// Shrinks away, then goes.
    void Deactivate() override;
};

}  // namespace vellix
