#include "game/balls/BallSelfReloader.h"

#include <algorithm>

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/balls/Shooter.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::EndOfFrame;
using platform::Vec3;

namespace {
int PathPointCount() {
    const Shooter* launcher = Shooter::instance.Get();
    return launcher ? static_cast<int>(launcher->pathPoints.size()) : 0;
}

// The ball's entry in the launcher's queue, or -1.
int QueueIndex(const std::shared_ptr<Ball>& ball) {
    const Shooter* launcher = Shooter::instance.Get();
    if (!launcher) return -1;
    const auto found = std::find(launcher->balls.begin(), launcher->balls.end(), ball);
    return found == launcher->balls.end() ? -1 : static_cast<int>(found - launcher->balls.begin());
}

float SegmentDuration() {
    const Shooter* launcher = Shooter::instance.Get();
    return launcher ? launcher->reloadTime : 0.0f;
}
}  // namespace

void BallSelfReloader::ActivateSelfReloadController(BallProperty* property) {
    currentProperty = property;
    reloadRoutine = StartRoutine(BallReloadRoutine());
    savedPathIndex = PathPointCount();
}

platform::StepRoutine BallSelfReloader::BallReloadRoutine() {
    if (!currentProperty || !currentProperty->ball) co_return;
    // The record outlives this routine, which stops with the ball's object.
    Ball& ball = *currentProperty->ball;
    for (;;) {
        // Idle until the launcher holds the ball: looked at once at the end of the frame, then
        // asleep until the capture wakes the routine at the end of the frame it happens in.
        if (!ball.reloadingBall) {
            co_await EndOfFrame{};
            savedPathIndex = PathPointCount();
        }
        while (!ball.reloadingBall) {
            co_await platform::UntilWoken{};
            savedPathIndex = PathPointCount();
        }
        // Not recomputed while the walk goes on.
        const int index = QueueIndex(currentProperty->ball);
        // One segment per path point between the ball and its place.
        while (savedPathIndex > index) {
            --savedPathIndex;
            // The duration is read afresh for each segment.
            float counter = 0.0f;
            const float duration = SegmentDuration();
            const Vec3 start = ball.ballTransform->Position();
            while (counter <= 1.0f) {
                ball.SelfReloader_Moving = true;
                counter += platform::Time::DeltaTime() / duration;
                StepSegment(start, counter);
                co_await EndOfFrame{};
            }
        }
        // Ready one frame after arriving.
        co_await EndOfFrame{};
        ball.SelfReloader_Moving = false;
    }
}

void BallSelfReloader::WakeForCapture() { WakeRoutine(reloadRoutine); }

void BallSelfReloader::StepSegment(const Vec3& start, float counter) {
    Ball& ball = *currentProperty->ball;
    const Shooter* launcher = Shooter::instance.Get();
    if (savedPathIndex >= 0) {
        // The end point is read every frame, so a moving path point is followed.
        if (!launcher || savedPathIndex >= static_cast<int>(launcher->pathPoints.size())) return;
        if (const auto& point = launcher->pathPoints[static_cast<std::size_t>(savedPathIndex)]) {
            ball.ballTransform->SetPosition(platform::Lerp(start, point->Position(), std::min(counter, 1.0f)));
        }
        return;
    }
    // Held but out of the queue: fired from where it stands, on every frame of this segment
    // with a newly drawn velocity (the last one stands; the flight restarts each time).
    BallsManager* manager = BallsManager::instance.Get();
    const Vec3 force = manager ? Vec3(manager->ballRandomShootForce()) : Vec3::Zero();
    ball.Shot(force, true, false);
    if (Shooter* queueOwner = Shooter::instance.Get()) std::erase(queueOwner->balls, currentProperty->ball);
}

}  // namespace vellix
