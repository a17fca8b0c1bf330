#include "game/balls/BallProperty.h"
#include "game/stats/RunStatistics.h"

#include <algorithm>

#include "game/balls/Ball.h"
#include "game/balls/BallParticle.h"
#include "game/balls/BallSelfReloader.h"
#include "game/balls/BallsManager.h"
#include "game/balls/ReturnPool.h"
#include "game/feedback/SoundsManager.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace vellix {

using platform::Seconds;
using platform::Time;
using platform::Vec3;

namespace {
// The collider stays off this long after a shot, so the ball leaves the launcher freely.
constexpr float kLauncherClearance = 0.15f;
// Each return segment is this much shorter than the last, down to the shortest.
constexpr float kReturnSpeedDecrement = 0.008f;
constexpr float kShortestReturnSegment = 0.02f;
constexpr float kLongestReturnSegment = 1.0f;
// Released at the end of the return path: leftwards and up, toward the launcher's hopper.
constexpr platform::Vec2 kReturnRelease{-3.0f, 2.5f};
constexpr float kReleaseClearance = 0.2f;
constexpr float kReturningFlagTime = 0.5f;
constexpr float kTrailSwitchDelay = 1.0f;
// A ball killed by its flight timer is removed from the scene this much later.
constexpr float kTimerDeathRemoval = 3.0f;

std::size_t ReturnPointCount() {
    const ReturnPool* pool = ReturnPool::instance.Get();
    return pool ? pool->returnPathPoints.size() : 0;
}

const platform::SceneObject* ReturnPoint(std::size_t index) {
    if (index >= ReturnPointCount()) return nullptr;
    return ReturnPool::instance->returnPathPoints[index].Get();
}

bool IsBounceLayer(int layer) {
    return layer == platform::PhysicsLayers::NameToLayer("Path") ||
           layer == platform::PhysicsLayers::NameToLayer("Bar");
}
}  // namespace

void BallProperty::OnCollisionBegin(const platform::Collision2D& collision) {
    if (!ball || !ball->shootedBall || !collision.object) return;
    if (!IsBounceLayer(collision.object->Layer())) return;
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayBallBounce();
}

void BallProperty::BallSpawn() {
    // The trail fades out of a resting ball a second later.
    StartRoutine(SetParticle(false));
    ball->returningBall = false;
    if (BallsManager* manager = BallsManager::instance.Get()) SetColliderMaterial(manager->ballDefaultPhysics);
    SetGraphicsLayer("Ball");
}

void BallProperty::ReloadingBall(bool val) {
    ball->reloadingBall = val;
    if (ball->rigid) ball->rigid->SetSimulated(!val);
    SetColliderEnabled(!val);
    if (!val) return;
    if (auto* reloader = Owner().GetComponent<BallSelfReloader>()) reloader->WakeForCapture();
}

void BallProperty::SetShotProperties() {
    SetTrailActive(true);
    SetGraphicsLayer("BallShoot");
    if (BallsManager* manager = BallsManager::instance.Get()) SetColliderMaterial(manager->ballShotPhysics);
    ball->shootedBall = true;
}

void BallProperty::ShootBall() {
    // One countdown per ball: a second firing (overlapping shot routines, or the self-reloader
    // firing on every frame of its last segment) starts the flight over.
    StopRoutine(flight);
    flight = StartRoutine(BallShoot());
}

void BallProperty::SpawnPowerUpBall() { StartRoutine(BallpowerUpSpawn()); }

void BallProperty::ResetSuicideTimer() { suicideTimer = suicideTime; }

void BallProperty::SetAntiPowerUpLayer() { SetGraphicsLayer("Anti_powerup"); }

void BallProperty::SetDeath() {
    if (BallsManager* manager = BallsManager::instance.Get()) SetColliderMaterial(manager->ballDeadPhysics);
    SetGraphicsLayer("Ball");
    StartRoutine(SetParticle(false));
}

void BallProperty::ReturnBall() {
    // At rest again.
    BallSpawn();
    // Out of the launcher and out of flight, which ends the flight timer at its next check.
    ball->reloadingBall = false;
    ball->shootedBall = false;
    ball->returningBall = true;
    StartRoutine(BallReturnAnimation());
    StartRoutine(ResetReturningBall());
}

platform::StepRoutine BallProperty::SetParticle(bool value) {
    // A pending switch still happens when the ball has been fired again meanwhile.
    co_await Seconds(kTrailSwitchDelay);
    SetTrailActive(value);
}

platform::StepRoutine BallProperty::BallShoot() {
    SetShotProperties();
    // Leave the launcher without touching it.
    SetColliderEnabled(false);
    co_await Seconds(kLauncherClearance);
    SetColliderEnabled(true);
    suicideTimer = suicideTime;
    // The return zone ends the flight.
    while (ball->shootedBall) {
        co_await platform::EndOfFrame{};
        // Bar contacts refill the timer meanwhile.
        suicideTimer -= Time::DeltaTime();
        // A ball that already died by falling is not deleted twice.
        if (suicideTimer <= 0.0f && !ball->isDead) {
            ++RunStatistics::Current().deathsTimer;
            if (BallsManager* manager = BallsManager::instance.Get()) manager->DeleteBall(ball);
            platform::Destroy(ball->ballTransform.Get(), kTimerDeathRemoval);
            co_return;
        }
    }
}

platform::StepRoutine BallProperty::BallpowerUpSpawn() {
    SetShotProperties();
    // A ball made by a power-up takes no further power-up.
    SetAntiPowerUpLayer();
    SetColliderEnabled(true);
    co_await platform::NextFrame{};
}

platform::StepRoutine BallProperty::BallReturnAnimation() {
    float segmentDuration = returnSpeed;
    const float decrement = kReturnSpeedDecrement;
    // The ball is carried, not simulated.
    if (ball->rigid) ball->rigid->SetSimulated(false);
    SetColliderEnabled(false);
    // Point by point; each point is read as it is now, so a moving path is followed.
    for (std::size_t index = 0; index < ReturnPointCount(); ++index) {
        float progress = 0.0f;
        const Vec3 start = ball->ballTransform->Position();
        while (progress <= 1.0f) {
            progress += Time::DeltaTime() / segmentDuration;
            if (const platform::SceneObject* point = ReturnPoint(index)) {
                PlaceBall(platform::Lerp(start, point->Position(), std::min(progress, 1.0f)));
            }
            co_await platform::EndOfFrame{};
        }
        co_await platform::EndOfFrame{};
        if (const platform::SceneObject* point = ReturnPoint(index)) PlaceBall(point->Position());
        // Faster at every point.
        segmentDuration = platform::Clamp(segmentDuration - decrement, kShortestReturnSegment, kLongestReturnSegment);
    }
    if (ball->rigid) {
        ball->rigid->SetSimulated(true);
        ball->rigid->SetVelocity(kReturnRelease);
    }
    StartRoutine(ResetReturningBall());
    // Clear of the last point before it collides again.
    co_await Seconds(kReleaseClearance);
    SetColliderEnabled(true);
}

platform::StepRoutine BallProperty::ResetReturningBall() {
    co_await Seconds(kReturningFlagTime);
    ball->returningBall = false;
}

void BallProperty::SetGraphicsLayer(std::string_view layerName) {
    const int layer = platform::PhysicsLayers::NameToLayer(layerName);
    if (layer >= 0 && ball->graphicTransform) ball->graphicTransform->SetLayer(layer);
}

void BallProperty::SetColliderMaterial(const platform::PhysicsMaterialRef& material) {
    if (ball->collider) ball->collider->SetMaterial(material);
}

void BallProperty::SetColliderEnabled(bool enabled) {
    if (ball->collider) ball->collider->SetEnabled(enabled);
}

void BallProperty::SetTrailActive(bool active) {
    if (ball->particle) ball->particle->Owner().SetActive(active);
}

void BallProperty::PlaceBall(const Vec3& position) { ball->ballTransform->SetPosition(position); }

}  // namespace vellix
