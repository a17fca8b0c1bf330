/*
 * Doubles the size of the ball passed in and leaves appearing and vanishing to inherited helpers.
 */
#include "game/powerups/pwr_DoubleSize.h"

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"

namespace vellix {

void pwr_DoubleSize::Effect(BallProperty& ball) { ball.ball->DoubleSize(); }

void pwr_DoubleSize::Activate() { GrowIn(); }

void pwr_DoubleSize::Deactivate() { ShrinkAway(); }

}  // namespace vellix
