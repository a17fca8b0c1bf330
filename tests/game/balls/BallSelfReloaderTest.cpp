#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallSelfReloader.h"
#include "game/balls/Shooter.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

using platform::Vec3;

class BallSelfReloaderTest : public GameFixture {
protected:
    void SetUp() override {
        BuildScene();
        StopStartingBatch();
        Launcher().backCapturePoint = nullptr;  // this test does the capturing
    }
    Shooter& Launcher() { return *Shooter::instance; }
    static BallSelfReloader& Reloader(const Ball& ball) {
        return *ball.ballTransform->GetComponent<BallSelfReloader>();
    }
    // Captures a ball the way the launcher does: held, then appended (unless it is left out).
    std::shared_ptr<Ball> Capture(const Vec3& position, bool queue = true) {
        std::shared_ptr<Ball> ball = AddBall(position);
        ball->ballProperty->ReloadingBall(true);
        if (queue) Launcher().balls.push_back(ball);
        return ball;
    }
    // Runs frames while the ball walks; returns how many.
    int WalkFrames(const Ball& ball, int limit = 120) {
        int frames = 0;
        do {
            RunFrames(1);
            ++frames;
        } while (ball.SelfReloader_Moving && frames < limit);
        return frames;
    }
    bool At(const Ball& ball, int pathPoint) const {
        return ApproximatelyEqual(ball.ballTransform->Position(),
                                  parts.pathPoints[static_cast<std::size_t>(pathPoint)]->Position());
    }
};

TEST_F(BallSelfReloaderTest, AnIdleBallKeepsItsIndexAtTheNumberOfPathPoints) {
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
    RunFrames(2);
    EXPECT_EQ(Reloader(*ball).savedPathIndex, 3);
    EXPECT_FALSE(ball->SelfReloader_Moving);
}

// A third entry walks to pathPoints[2] and rests; when the front ball leaves it walks on to [1].
TEST_F(BallSelfReloaderTest, AQueuedBallWalksToItsPlaceAndOnWhenTheBallsAheadLeave) {
    const std::shared_ptr<Ball> first = Capture(parts.pathPoints[0]->Position());
    Capture(parts.pathPoints[1]->Position());
    RunFrames(Frames(0.5));
    const std::shared_ptr<Ball> third = Capture({-3.0f, 3.0f});
    RunFrames(1);
    EXPECT_TRUE(third->SelfReloader_Moving);
    const int frames = WalkFrames(*third);
    EXPECT_TRUE(At(*third, 2));
    EXPECT_EQ(Reloader(*third).savedPathIndex, 2);
    EXPECT_GE(frames, Frames(Launcher().reloadTime));
    RunFrames(Frames(0.5));
    EXPECT_TRUE(At(*third, 2)) << "it rests at its place";

    first->Shot({1.0f, 1.0f, 0.0f}, true, false);  // as the launcher fires and drops its front ball
    Launcher().balls.erase(Launcher().balls.begin());
    RunFrames(2);
    EXPECT_TRUE(third->SelfReloader_Moving);
    WalkFrames(*third);
    EXPECT_TRUE(At(*third, 1));
    EXPECT_EQ(Reloader(*third).savedPathIndex, 1);
}

// A held ball missing from the queue walks past entry 0 and is fired from there. It is fired on
// every frame of that last segment; its flight still counts down once, from the last firing.
TEST_F(BallSelfReloaderTest, AHeldBallOutOfTheQueueIsFiredAtTheEndOfThePathWithOneFlightCountdown) {
    AddBall({1.0f, 0.0f});  // keeps the run from ending
    const std::shared_ptr<Ball> ball = Capture({-3.0f, 3.0f}, false);
    int framesToFire = 0;
    while (!ball->shootedBall && framesToFire < 120) {
        RunFrames(1);
        ++framesToFire;
    }
    ASSERT_TRUE(ball->shootedBall);
    EXPECT_TRUE(At(*ball, 0)) << "fired where the walk left it";
    EXPECT_FALSE(ball->reloadingBall);
    EXPECT_NE(ball->rigid->Velocity(), platform::Vec2(0.0f, 0.0f));

    RunFrames(Frames(4.1));
    EXPECT_FALSE(ball->isDead) << "several firings must not drain the flight time faster";
    EXPECT_EQ(Reloader(*ball).savedPathIndex, 3) << "idle again";
    RunFrames(Frames(0.3));
    EXPECT_TRUE(ball->isDead);
}

// Fired, it leaves the walk at its next check and is idle one frame after that.
TEST_F(BallSelfReloaderTest, AFiredBallLeavesTheWalkAndIsIdleAgain) {
    const std::shared_ptr<Ball> ball = Capture({-3.0f, 3.0f});
    WalkFrames(*ball);
    RunFrames(2);
    EXPECT_EQ(Reloader(*ball).savedPathIndex, 0);
    ball->Shot({1.0f, 1.0f, 0.0f}, true, false);
    Launcher().balls.clear();
    RunFrames(1);
    EXPECT_EQ(Reloader(*ball).savedPathIndex, 0);
    RunFrames(1);
    EXPECT_EQ(Reloader(*ball).savedPathIndex, 3);
    EXPECT_FALSE(ball->SelfReloader_Moving);
}

}  // namespace
}  // namespace vellix::testing
