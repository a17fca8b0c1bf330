/*
 * Answers a hit by asking the balls manager for one extra ball where the hitting ball is, with the
 * same size flag and level.
 */
#include "game/powerups/pwr_Splitball.h"

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void pwr_Splitball::Effect(BallProperty& ball) {
    BallsManager* manager = BallsManager::instance.Get();
    const platform::SceneObject* at = ball.ball->ballTransform.Get();
    // With no manager or no ball transform, the hit spawns nothing.
    if (!manager || !at) return;
    manager->SpawnMoreBalls(at->Position(), 1, ball.ball->doubleSize, true, ball.ball->level);
}

void pwr_Splitball::Activate() { GrowIn(); }

void pwr_Splitball::Deactivate() { ShrinkAway(); }

}  // namespace vellix
