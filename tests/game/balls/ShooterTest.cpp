/*
 * Checks which balls the launcher captures, how it fires bursts from its queue and how automatic
 * fire paces them. Capture searches the manager's ball list, while firing works on the launcher's
 * own queue, whose front ball goes first. A shot and the removal of its queue entry are separate
 * steps in a routine, so tests run frames between starting a burst and looking at the queue.
 * Results are read in two ways, from the flags on the balls and from the shot sounds in the call
 * log.
 */
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/AutoShoot.h"
#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/balls/Shooter.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

using platform::Vec3;

// The log is emptied after the setup because shot sounds are counted from its start; the automatic
// fire tests inherit this.
class ShooterTest : public GameFixture {
protected:
    void SetUp() override {
        BuildScene();
        StopStartingBatch();
        Calls().clear();
    }
    Shooter& Launcher() { return *Shooter::instance; }
    // Puts count ready balls in the queue, away from the capture point, and stops captures.
    std::vector<std::shared_ptr<Ball>> QueueReadyBalls(int count) {
        Launcher().backCapturePoint = nullptr;
        std::vector<std::shared_ptr<Ball>> queued;
        // The balls are appended directly, without being marked as held or walking, so the
        // launcher can treat them as ready at once.
        for (int i = 0; i < count; ++i) {
            queued.push_back(AddBall({0.1f * static_cast<float>(i), 0.0f}));
            Launcher().balls.push_back(queued.back());
        }
        return queued;
    }
    // Counts balls and not shots: a ball fired twice counts once here but twice in ShotSounds.
    static int Fired(const std::vector<std::shared_ptr<Ball>>& balls) {
        return static_cast<int>(
            std::count_if(balls.begin(), balls.end(), [](const auto& ball) { return ball->shootedBall; }));
    }
    int ShotSounds() const { return static_cast<int>(std::count(Calls().begin(), Calls().end(), "PlayBallShot")); }
};

// Each state other than free stands for one flag on the ball, and any one of those flags rules the
// ball out for capture.
enum class State { free, shot, returning, held };

// Nearest free ball closer than 0.65; otherwise the last free one in list order closer than 1.35.
TEST_F(ShooterTest, CaptureTakesTheNearestFreeBallBelowTheNearDistanceElseTheLastBelowTheFarOne) {
    struct Placed {
        float distance;
        State state = State::free;
    };
    struct Case {
        const char* name;
        std::vector<Placed> balls;
        int expected;  // index in the list, -1 for none
    };
    // Two passes with strict limits. The near pass keeps the smallest distance and the earlier
    // ball on a tie. The far pass runs when the near one finds nothing and lets each match replace
    // the one before, so of 0.9 and 1.2 the second is returned although it is farther.
    const Case cases[] = {
        {"nearest of two near ones", {{0.5f}, {0.3f}}, 1},
        {"equal distances: the earlier", {{0.4f}, {0.4f}}, 0},
        {"a near one beats a later far one", {{0.6f}, {1.0f}}, 0},
        {"two far ones: the later, though farther", {{0.9f}, {1.2f}}, 1},
        {"exactly 0.65 is left to the second pass", {{0.65f}}, 0},
        {"exactly 1.35 is not captured", {{1.35f}}, -1},
        {"shot, returning or held: never", {{0.1f, State::shot}, {0.2f, State::returning}, {0.3f, State::held}}, -1},
        {"a busy near ball does not hide a free far one", {{0.9f}, {0.1f, State::shot}}, 0},
    };
    const Vec3 capture = parts.shooter->GetComponent<Shooter>()->backCapturePoint->Position();
    for (const Case& c : cases) {
        // The search goes through this list, so balls of earlier cases must be taken out before
        // new ones are placed.
        BallsManager::instance->ballsList.clear();
        std::vector<std::shared_ptr<Ball>> balls;
        for (const Placed& placed : c.balls) {
            // Placed straight below the capture point, so the offset is the distance.
            balls.push_back(AddBall(capture + Vec3(0.0f, -placed.distance)));
            balls.back()->shootedBall = placed.state == State::shot;
            balls.back()->returningBall = placed.state == State::returning;
            balls.back()->reloadingBall = placed.state == State::held;
        }
        const std::shared_ptr<Ball> found = Launcher().getNearestBall(capture);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : balls[static_cast<std::size_t>(c.expected)]) << c.name;
    }
}

TEST_F(ShooterTest, CapturesAFreeBallIntoTheQueueUntilTheQueueIsFull) {
    const Vec3 capture = Launcher().backCapturePoint->Position();
    std::vector<std::shared_ptr<Ball>> balls;
    // At 0 to 0.3 from the point, all four are within the near distance, so the length of the
    // queue is the one thing that can hold a ball back.
    for (int i = 0; i < 4; ++i) balls.push_back(AddBall(capture + Vec3(0.0f, -0.1f * static_cast<float>(i))));
    RunFrames(Frames(2.0));
    ASSERT_EQ(Launcher().balls.size(), Launcher().pathPoints.size()) << "three path points, three places";
    for (const auto& queued : Launcher().balls) {
        EXPECT_TRUE(queued->reloadingBall);
        EXPECT_FALSE(queued->rigid->Simulated());
        EXPECT_FALSE(queued->collider->Enabled());
    }
    const int held =
        static_cast<int>(std::count_if(balls.begin(), balls.end(), [](const auto& b) { return b->reloadingBall; }));
    EXPECT_EQ(held, 3) << "the fourth waits for a free place";
}

TEST_F(ShooterTest, ABurstThatCannotBeServedInFullFiresOneBall) {
    struct Case {
        int queued;
        int moving;
        int number;
        int expectedShots;
    };
    // Ready balls are those queued and not moving. With 3 ready, a burst of 5 falls back to one
    // shot; with 5 ready it fires in full; with none ready nothing is fired, whether the queue is
    // empty or all its balls are walking.
    const Case cases[] = {{5, 2, 5, 1}, {5, 0, 5, 5}, {2, 2, 1, 0}, {0, 0, 1, 0}, {3, 0, 2, 2}};
    for (const Case& c : cases) {
        Launcher().balls.clear();
        std::vector<std::shared_ptr<Ball>> queued = QueueReadyBalls(c.queued);
        // Marks balls from the back of the queue, so the front ball stays ready whenever at least
        // one is.
        for (int i = 0; i < c.moving; ++i)
            queued[static_cast<std::size_t>(c.queued - 1 - i)]->SelfReloader_Moving = true;
        Launcher().BeginShoot(c.number);
        RunFrames(Frames(2.0));
        EXPECT_EQ(Fired(queued), c.expectedShots)
            << "Shoot(" << c.number << ") with " << c.queued - c.moving << " ready";
    }
}

TEST_F(ShooterTest, ABurstFiresOneBallEveryTwoReloadPeriodsAllWithOneVelocity) {
    std::vector<std::shared_ptr<Ball>> queued = QueueReadyBalls(5);
    Launcher().BeginShoot(5);
    // Frame 0 stands for the first shot, which BeginShoot must fire before it returns. If that
    // shot came a frame later, the list would end with six entries and the size check would fail.
    std::vector<int> shotFrames{0};
    for (int frame = 1; frame <= 60 && Fired(queued) < 5; ++frame) {
        const int before = Fired(queued);
        RunFrames(1);
        if (Fired(queued) > before) shotFrames.push_back(frame);
    }
    ASSERT_EQ(shotFrames.size(), 5u);
    for (std::size_t i = 1; i < shotFrames.size(); ++i) {
        const double gap = (shotFrames[i] - shotFrames[i - 1]) / 60.0;
        // A gap spans two waits of one reload time, and each may run over to the next frame, hence
        // the upper limit of two extra frames.
        EXPECT_GE(gap, 2 * Launcher().reloadTime);
        EXPECT_LE(gap, 2 * Launcher().reloadTime + 2.0 / 60.0);
    }
    for (const auto& ball : queued) EXPECT_EQ(ball->rigid->Velocity(), queued.front()->rigid->Velocity());
    // An entry leaves the queue some time after its shot, so the last one needs these extra frames
    // before the queue is empty.
    RunFrames(Frames(0.2));
    EXPECT_TRUE(Launcher().balls.empty());
    EXPECT_EQ(ShotSounds(), 5);
}

// The second ball is ready, yet the shot must not skip to it: the routine holds on until the front
// ball stops walking and then fires within one frame.
TEST_F(ShooterTest, AShotWaitsForAWalkingFrontBallAndThenFiresIt) {
    std::vector<std::shared_ptr<Ball>> queued = QueueReadyBalls(2);
    queued[0]->SelfReloader_Moving = true;
    Launcher().BeginShoot(1);
    RunFrames(10);
    EXPECT_FALSE(queued[0]->shootedBall);
    queued[0]->SelfReloader_Moving = false;
    RunFrames(1);
    EXPECT_TRUE(queued[0]->shootedBall);
    EXPECT_FALSE(queued[1]->shootedBall);
}

// Overlapping routines fire the same front ball twice and each removes one entry, so the
// second removal drops the next ball unfired.
TEST_F(ShooterTest, OverlappingShotsFireTheFrontBallTwiceAndDropTheNextOne) {
    std::vector<std::shared_ptr<Ball>> queued = QueueReadyBalls(3);
    Launcher().BeginShoot(1);
    Launcher().BeginShoot(1);
    RunFrames(Frames(0.5));
    // Two sounds but one fired ball. Two removals from a queue of three leave the third ball alone
    // in it.
    EXPECT_EQ(ShotSounds(), 2);
    EXPECT_TRUE(queued[0]->shootedBall);
    EXPECT_FALSE(queued[1]->shootedBall);
    EXPECT_THAT(Launcher().balls, ::testing::ElementsAre(queued[2]));
}

// The run is never started here, so the keys must work without it. A fires a burst of five and S a
// single ball.
TEST_F(ShooterTest, KeysFireInAnyState) {
    std::vector<std::shared_ptr<Ball>> queued = QueueReadyBalls(6);
    platform::Input::QueueKeyDown(platform::Key::A);
    RunFrames(Frames(1.0));
    EXPECT_EQ(Fired(queued), 5);
    // A is let go before S goes down, because a further burst with one ball left would also fire
    // one and hide whether S works.
    platform::Input::QueueKeyUp(platform::Key::A);
    platform::Input::QueueKeyDown(platform::Key::S);
    RunFrames(Frames(0.5));
    EXPECT_EQ(Fired(queued), 6);
}

// --- Automatic fire --------------------------------------------------------------------------

class AutoShootTest : public ShooterTest {
protected:
    AutoShoot& Auto() { return *AutoShoot::instance; }
    // Frames until the shot count reaches count, from now; -1 when it does not within limit.
    int FramesUntilShots(int count, int limit = 600) {
        // The check comes before the frame, so a count already reached returns 0. The count covers
        // all shots since the log was emptied, not just those after this call; 600 frames are 10
        // s.
        for (int frame = 0; frame <= limit; ++frame) {
            if (ShotSounds() >= count) return frame;
            RunFrames(1);
        }
        return -1;
    }
};

// Single shots: the first 0.5 s after the switch-on, then a first cycle of 0.8 + 0.8 s.
TEST_F(AutoShootTest, TheFirstShotComesHalfASecondAfterActivationAndTheFirstCycleLastsOnePointSix) {
    QueueReadyBalls(10);
    // A chance below zero can never be met, which forces single shots; 100 in the next test forces
    // bursts.
    Auto().multiShootPercentage = -1.0f;
    Auto().ActivateAutoShoot();
    Auto().ActivateAutoShoot();
    EXPECT_EQ(FramesUntilShots(1), Frames(0.5));
    // Counted from the frame of the first shot, where the call before stopped, and not from the
    // activation.
    EXPECT_EQ(FramesUntilShots(2), Frames(1.6));
    EXPECT_EQ(ShotSounds(), 2) << "a second activation started no second routine";
    EXPECT_FLOAT_EQ(Auto().shootFrequency, 0.8f - 0.005f);
}

// After a burst comes a pause of reloadTime x shots x 5, then the regular wait, and no random one.
TEST_F(AutoShootTest, ABurstIsFollowedByItsOwnPauseAndTheRegularWait) {
    QueueReadyBalls(20);
    Auto().multiShootPercentage = 100.0f;
    Auto().ActivateAutoShoot();
    ASSERT_EQ(FramesUntilShots(1), Frames(0.5));
    // Gives the burst time to finish before its shots are counted, since its size is random
    // between 2 and 5.
    RunFrames(Frames(0.8));
    const int shots = ShotSounds();
    ASSERT_GE(shots, 2);
    ASSERT_LE(shots, 5);
    // The cycle runs from the first shot of the burst. Three shots, for example, make 15 reload
    // times plus the regular 0.8 s.
    const double cycle = Shooter::instance->reloadTime * shots * 5 + 0.8;
    // Adds back the 0.8 s already spent, so that both sides are measured from the first shot of
    // the burst.
    const int framesToNextBurst = Frames(0.8) + FramesUntilShots(shots + 1);
    EXPECT_GE(framesToNextBurst, Frames(cycle) - 1);
    EXPECT_LE(framesToNextBurst, Frames(cycle) + 2);
}

TEST_F(AutoShootTest, EveryCycleRollsForAPowerUpAndStoppingEndsTheRoutineAtItsNextCheck) {
    QueueReadyBalls(10);
    Auto().multiShootPercentage = -1.0f;
    Auto().powerUpPercentage = 100.0f;
    Auto().ActivateAutoShoot();
    // The first cycle starts at 0.5 s and the second 1.6 s later, so two rolls fit in, with two
    // frames of slack.
    RunFrames(Frames(0.5 + 1.6) + 2);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "SpawnRandomPowerup"), 2);

    Auto().StopAutoShoot();
    Auto().ActivateAutoShoot();
    // Stopping does not end the routine on the spot, so a restart before its next check leaves two
    // alive for a while. After the second stop, 2 s is longer than a full cycle and both must be
    // gone.
    EXPECT_EQ(Auto().RunningRoutineCount(), 2) << "the old routine has not reached its check yet";
    Auto().StopAutoShoot();
    RunFrames(Frames(2.0));
    EXPECT_EQ(Auto().RunningRoutineCount(), 0);
}

// One frame with the key down is enough. The queue is left alone, as the switch itself is what
// counts here.
TEST_F(AutoShootTest, HoldingSpaceSwitchesAutomaticFireOn) {
    platform::Input::QueueKeyDown(platform::Key::Space);
    RunFrames(1);
    EXPECT_TRUE(Auto().isplaying);
}

}  // namespace
}  // namespace vellix::testing
