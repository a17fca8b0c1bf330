#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/render/Sprite.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace platform {
class SpriteRenderer;
}  // namespace platform

namespace vellix {

class Ball;

/// Owns the population of balls: spawns batches spread over frames, keeps the list of live
/// balls, kills one ball per frame that has fallen to the death zone, and raises game over when
/// the last live ball is gone. There are no lives: the run lasts as long as some ball does.
/// Also holds what all balls share (materials, the skin sprite, the spawn point, the hit
/// particle) and draws the launch velocity.
class BallsManager : public platform::Behaviour {
public:
    /// The single instance, set at creation.
    static inline platform::Ref<BallsManager> instance;

    /// Material of a ball that is not in flight.
    platform::PhysicsMaterialRef ballDefaultPhysics;
    /// Material of a ball in flight.
    platform::PhysicsMaterialRef ballShotPhysics;
    /// Material of a dead ball.
    platform::PhysicsMaterialRef ballDeadPhysics;
    /// The skin in use; every ball draws it. Refreshed from the shop every frame and handed to
    /// every ball when it changes.
    platform::SpriteRef currentBallSprite;
    /// The renderer of the shop's skin in use, or null while there is no shop or no skin is chosen:
    /// filled in when the scene is built (PlayLinks); left as it is, the scene's sprite stands.
    std::function<const platform::SpriteRenderer*()> skinInUse = [] { return nullptr; };
    /// The live balls, in spawn order.
    std::vector<std::shared_ptr<Ball>> ballsList;
    /// Where batches spawn.
    platform::Ref<platform::SceneObject> ballSpawnPoint;

private:
    /// Half-width of the random horizontal spread of a batch, world units.
    float randomSpawnXOffset = 0.35f;
    /// Level of the starting batch.
    int forcedLevel = 1;

public:
    /// A ball at or below this object's height is dead.
    platform::Ref<platform::SceneObject> deathZone;

private:
    /// Death checks run once the first batch has begun.
    bool gameStart = false;

public:
    /// Burst cloned where a ball hits the bar or a power-up.
    platform::ObjectTemplate HitParticle;

private:
    int ballsToSpawnAtStart = 50;
    /// How many balls of a batch, from the 12th on, get one level more.
    int yellowBallsAtSpawn = 10;
    int deadBalls = 0;
    /// Past this many dead balls, dying balls lose their collider to cap the physics cost.
    int maxDeadBalls = 1500;

public:
    void OnCreate() override;
    /// Spawns the starting batch while the menu is still showing.
    void OnStart() override;
    /// Death check, skin refresh, and the Space shortcut for another batch.
    void OnUpdate() override;

    /// Starts one spawn routine (the power-ups' extra balls).
    void SpawnMoreBalls(platform::Vec3 pos, int value, bool forcedDouble, bool forcedShot, int customLevel);
    /// The spawn routine: number balls at spawn, one every 0.01 to 0.05 s.
    platform::StepRoutine SpawnMultipleBallsAtSpawn(platform::Vec3 spawn, int number, bool forcedDouble,
                                                    bool forcedShot, int customLevel);
    /// Kills the first listed ball at or below the death zone, at most one per frame.
    void CheckDeath();
    /// Counts a ball dead, kills it, drops it from the list and raises game over when none is left.
    void DeleteBall(std::shared_ptr<Ball> ballToDelete);
    /// A launch velocity of whole numbers: x 1 to 3, y 1 to 4.
    platform::Vec2 ballRandomShootForce();
    /// Balls that have died in this scene, read-only (state dumps and statistics).
    int DeadBallCount() const { return deadBalls; }

    /// Spawns a batch like the one at the start of a run (the second chance brings a fresh one).
    void SpawnStartingBatch();

private:
    void RefreshBallSprite();
    void ShowSkinOnEveryBall();
    /// The sprite last handed to every ball.
    platform::SpriteRef shownBallSprite;
};

}  // namespace vellix
