#include "game/balls/Shooter.h"
#include "game/stats/RunStatistics.h"

#include <algorithm>

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/feedback/SoundsManager.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Seconds;

namespace {
constexpr float kNearCaptureDistance = 0.65f;
constexpr float kFarCaptureDistance = 1.35f;
constexpr int kKeyboardBurst = 5;

// Neither held by the launcher, nor in flight, nor on its way back.
bool IsFree(const Ball& ball) { return !ball.reloadingBall && !ball.shootedBall && !ball.returningBall; }

float DistanceTo(const Ball& ball, const platform::Vec3& point) {
    return platform::Distance(ball.ballTransform->Position(), point);
}
}  // namespace

void Shooter::OnCreate() {
    instance = this;
    balls.clear();
}

void Shooter::OnStart() { StartRoutine(CheckConstantReload()); }

void Shooter::OnUpdate() {
    if (platform::Input::KeyPressed(platform::Key::S)) BeginShoot(1);
    if (platform::Input::KeyPressed(platform::Key::A)) BeginShoot(kKeyboardBurst);
}

void Shooter::BeginShoot(int number) { StartRoutine(Shoot(number)); }

platform::StepRoutine Shooter::Shoot(int number) {
    // One velocity for the whole burst.
    BallsManager* manager = BallsManager::instance.Get();
    const platform::Vec3 force = manager ? platform::Vec3(manager->ballRandomShootForce()) : platform::Vec3::Zero();
    int remaining = number;
    const int ballsNotMoving = static_cast<int>(std::count_if(
        balls.begin(), balls.end(), [](const std::shared_ptr<Ball>& ball) { return !ball->SelfReloader_Moving; }));
    // A burst that cannot be served in full fires one ball, or none.
    if (ballsNotMoving < remaining) remaining = std::min(ballsNotMoving, 1);
    while (remaining > 0) {
        // Overlapping routines may have emptied the queue.
        if (balls.empty()) co_return;
        const std::shared_ptr<Ball> ballToShoot = balls.front();
        // The entry is not read again while the ball walks.
        while (ballToShoot->SelfReloader_Moving) co_await platform::EndOfFrame{};
        if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayBallShot();
        ballToShoot->Shot(force, true, false);
        ++RunStatistics::Current().shots;
        co_await Seconds(reloadTime);
        // Whatever ball is at the front now.
        if (!balls.empty()) balls.erase(balls.begin());
        --remaining;
        co_await Seconds(reloadTime);
    }
}

platform::StepRoutine Shooter::CheckConstantReload() {
    for (;;) {
        co_await platform::EndOfFrame{};
        const std::shared_ptr<Ball> ballToReload =
            backCapturePoint ? getNearestBall(backCapturePoint->Position()) : nullptr;
        if (ballToReload && balls.size() < pathPoints.size()) {
            co_await Seconds(reloadTime);
            // Captured whatever happened to it during the wait.
            if (ballToReload->ballProperty) ballToReload->ballProperty->ReloadingBall(true);
            balls.push_back(ballToReload);
            co_await Seconds(reloadTime);
        }
    }
}

std::shared_ptr<Ball> Shooter::getNearestBall(const platform::Vec3& capturePoint) const {
    const BallsManager* manager = BallsManager::instance.Get();
    if (!manager) return nullptr;
    std::shared_ptr<Ball> result;
    // The nearest free ball closer than the near distance; the earlier of two equals.
    float bestDistance = kNearCaptureDistance;
    for (const std::shared_ptr<Ball>& ball : manager->ballsList) {
        if (!IsFree(*ball)) continue;
        const float distance = DistanceTo(*ball, capturePoint);
        if (distance < bestDistance) {
            result = ball;
            bestDistance = distance;
        }
    }
    if (result) return result;
    // Otherwise the last free ball in list order within the far distance, near or not.
    for (const std::shared_ptr<Ball>& ball : manager->ballsList) {
        if (IsFree(*ball) && DistanceTo(*ball, capturePoint) < kFarCaptureDistance) result = ball;
    }
    return result;
}

}  // namespace vellix
