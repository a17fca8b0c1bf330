/*
 * Adds balls at the manager's spawn point, copying size and level from the ball that hit.
 */
#include "game/powerups/pwr_MoreBalls.h"

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void pwr_MoreBalls::Effect(BallProperty& ball) {
    BallsManager* manager = BallsManager::instance.Get();
    const platform::SceneObject* spawn = manager ? manager->ballSpawnPoint.Get() : nullptr;
    // Covers both a missing manager and a missing spawn point; in either case no balls are added.
    if (!spawn) return;
    manager->SpawnMoreBalls(spawn->Position(), kBalls, ball.ball->doubleSize, false, ball.ball->level);
}

void pwr_MoreBalls::Activate() { GrowIn(); }

void pwr_MoreBalls::Deactivate() { ShrinkAway(); }

}  // namespace vellix
