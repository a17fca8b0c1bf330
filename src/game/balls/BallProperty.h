#pragma once

#include <memory>
#include <string_view>

#include "platform/core/Vec3.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"

namespace vellix {

class Ball;

/// Everything in a ball's life that takes time or reacts to the world: rest, flight with its
/// timer, power-up launch, the return travel, death, the trail switch, the bounce sound and the
/// skin sprite. Lives on the ball's root object, so every routine of the ball stops with it.
///
/// The ball's state shows in the layer and material of "BallGraphics": at rest "Ball" with the
/// default material, in flight "BallShoot" with the shot material ("Anti_powerup" once a
/// power-up has touched it), dead "Ball" with the dead material.
///
/// A ball runs at most one flight countdown: firing a ball already in flight restarts its
/// flight instead of draining the time allowed several times over.
class BallProperty : public platform::Behaviour {
public:
    /// The record of this ball, set by the ball's construction.
    std::shared_ptr<Ball> ball;

private:
    /// Seconds of the first segment of the return travel.
    float returnSpeed = 0.08f;

public:
    /// Flight time allowed without touching the bar, seconds.
    float suicideTime = 4.0f;
    /// Flight time left, seconds; counts down while the ball is in flight.
    float suicideTimer = 0.0f;

    /// A ball in flight that touches the path or the bar plays the bounce sound.
    void OnCollisionBegin(const platform::Collision2D& collision) override;

    /// Rest setup: trail off a second later, not returning, default material, layer "Ball".
    void BallSpawn();
    /// Held by the launcher (true) or released (false): physics and collider follow; a capture
    /// wakes the ball's self-reloader.
    void ReloadingBall(bool val);
    /// Flight setup: trail on, layer "BallShoot", shot material, marked fired.
    void SetShotProperties();
    /// Starts the flight, replacing a flight that is still counting down.
    void ShootBall();
    /// Starts the power-up launch (no flight timer).
    void SpawnPowerUpBall();
    /// Gives the ball its full flight time again.
    void ResetSuicideTimer();
    /// Puts the ball where power-ups no longer take it.
    void SetAntiPowerUpLayer();
    /// Death setup: dead material, layer "Ball", trail off a second later.
    void SetDeath();
    /// Starts the travel back along the return path.
    void ReturnBall();

    /// Switches the trail to value after one second of scaled time.
    platform::StepRoutine SetParticle(bool value);
    /// The flight: counts the flight time down and kills the ball when it runs out.
    platform::StepRoutine BallShoot();
    /// The power-up launch.
    platform::StepRoutine BallpowerUpSpawn();
    /// Walks the ball along the return path, faster at every point, then lets it go leftwards.
    platform::StepRoutine BallReturnAnimation();
    /// Clears the returning flag half a second later.
    platform::StepRoutine ResetReturningBall();

private:
    void SetGraphicsLayer(std::string_view layerName);
    void SetColliderMaterial(const platform::PhysicsMaterialRef& material);
    void SetColliderEnabled(bool enabled);
    void SetTrailActive(bool active);
    void PlaceBall(const platform::Vec3& position);

    platform::RoutineHandle flight;
};

}  // namespace vellix
