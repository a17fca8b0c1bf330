/*
 * Drives single balls through counted game frames and checks the timed routines behind a ball's
 * flight, its return travel and its trail, together with its bounce sound and skin. A test builds
 * a scene, stops the starting batch, adds its own balls and then alternates actions with
 * RunFrames, because countdowns and position changes advance when frames run. Balls are held by
 * shared pointer, so their flags stay readable after they leave the manager's list or lose their
 * scene objects. BallsManager::instance is shared state: it supplies the ball list, the physics
 * materials and the current skin that the assertions compare against.
 */
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/Ball.h"
#include "game/balls/BallParticle.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/balls/ReturnPool.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

using platform::PhysicsLayers;
using platform::Vec3;

// A shot keeps the collider off for 0.15 s, then the ball has 4 s to touch the bar: 249 frames.
constexpr int kFramesFromShotToTimerDeath = 249;

// The scene is built by the tests themselves and not in a SetUp override, because the return
// travel test needs several layouts with different numbers of return points.
class BallPropertyTest : public GameFixture {
protected:
    // The starting batch is stopped straight after the build so that the manager's list holds just
    // the balls a test adds; one test below relies on that when it expects a list size of exactly
    // 1.
    void SetBuild(const GameSceneLayout& layout) {
        BuildScene(layout);
        StopStartingBatch();
    }
    // Fires from the origin and runs no frame, so callers count frames from the moment of the
    // shot.
    std::shared_ptr<Ball> FiredBall() {
        std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
        ball->Shot({1.0f, 2.0f, 0.0f}, true, false);
        return ball;
    }
    // Compares shared pointers, so it finds this very ball and not one with equal values.
    static bool InList(const std::shared_ptr<Ball>& ball) {
        const auto& list = BallsManager::instance->ballsList;
        return std::find(list.begin(), list.end(), ball) != list.end();
    }
};

// A ball that never touches the bar dies 4.15 s after its shot, and its objects go 3 s later.
TEST_F(BallPropertyTest, AFiredBallThatNeverTouchesTheBarDiesAfterItsFlightTime) {
    SetBuild({});
    const std::shared_ptr<Ball> ball = FiredBall();
    AddBall({0.5f, 0.0f});  // another live ball, so this is not game over
    EXPECT_FALSE(ball->collider->Enabled()) << "off while it leaves the launcher";
    // 0.15 s at 60 frames a second is 9 frames, so the collider is back on at the end of the
    // ninth.
    RunFrames(9);
    EXPECT_TRUE(ball->collider->Enabled());

    // 249 - 9 - 2 = 238 more frames bring the total to 247, two short of the expected death; the
    // two run next reach 249 exactly.
    RunFrames(kFramesFromShotToTimerDeath - 9 - 2);
    EXPECT_FALSE(ball->isDead);
    RunFrames(2);
    EXPECT_TRUE(ball->isDead);
    EXPECT_FALSE(InList(ball));
    EXPECT_EQ(ball->collider->Material(), BallsManager::instance->ballDeadPhysics);

    // One frame short of 3 s the root must still exist. The two frames after that cross the limit
    // and leave a frame of slack for the destruction.
    RunFrames(Frames(3.0) - 1);
    EXPECT_TRUE(ball->ballTransform);
    RunFrames(2);
    EXPECT_FALSE(ball->ballTransform) << "the root is destroyed 3 s after a timer death";
}

// Covers the boundary: the kill has to happen when the timer equals zero, not just once it has
// dropped below.
TEST_F(BallPropertyTest, ATimerThatReachesExactlyZeroKills) {
    SetBuild({});
    engine->SetFixedFrameStep(0.25f);  // exact in binary: 1 s is four whole steps
    AddBall({0.5f, 0.0f});
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
    // Set before the shot so that the countdown starts from 1 s. The timer then reads 0.75 after
    // one step, 0.25 after three and 0.0 after the fourth, which is the step that kills.
    ball->ballProperty->suicideTime = 1.0f;
    ball->Shot({0.0f, 0.0f, 0.0f}, true, false);
    RunFrames(1);  // the 0.15 s clearance ends in the first step
    EXPECT_FLOAT_EQ(ball->ballProperty->suicideTimer, 0.75f);
    RunFrames(2);
    EXPECT_FALSE(ball->isDead);
    RunFrames(1);
    EXPECT_FLOAT_EQ(ball->ballProperty->suicideTimer, 0.0f);
    EXPECT_TRUE(ball->isDead);
}

// Mended: a ball fired again while in flight (overlapping shot routines, the self-reloader
// firing on several frames) restarts its one countdown instead of running one per firing.
TEST_F(BallPropertyTest, FiringABallInFlightRestartsItsOnlyCountdown) {
    SetBuild({});
    AddBall({0.5f, 0.0f});
    const std::shared_ptr<Ball> ball = FiredBall();
    RunFrames(60);
    // Four firings on consecutive frames. One frame runs after the last of them, which is why the
    // next wait subtracts 1 as well as the margin of 2.
    for (int frame = 0; frame < 4; ++frame) {
        ball->Shot({1.0f, 2.0f, 0.0f}, true, false);
        RunFrames(1);
    }
    // Sampled while the ball is still flying, since routines that have ended by the time of the
    // death would no longer be counted.
    const int routinesInFlight = ball->ballProperty->RunningRoutineCount();
    RunFrames(kFramesFromShotToTimerDeath - 1 - 2);
    EXPECT_FALSE(ball->isDead) << "the time left counts from the last firing";
    RunFrames(2);
    EXPECT_TRUE(ball->isDead);
    EXPECT_LE(routinesInFlight, 2) << "one flight, plus the pending trail switch";
}

// DeleteBall is called while the flight timer is still pending. The wait covers the timer's full
// 249 frames plus 4 s, longer than the 3 s after which a timer death would destroy the root. A
// list size of 1 shows that the other ball was not removed either.
TEST_F(BallPropertyTest, ABallThatAlreadyFellIsNotDeletedAgainByItsTimer) {
    SetBuild({});
    AddBall({0.5f, 0.0f});
    const std::shared_ptr<Ball> ball = FiredBall();
    BallsManager::instance->DeleteBall(ball);
    RunFrames(kFramesFromShotToTimerDeath + Frames(4.0));
    EXPECT_TRUE(ball->ballTransform) << "a dead ball stays in the scene";
    EXPECT_EQ(BallsManager::instance->ballsList.size(), 1u);
}

TEST_F(BallPropertyTest, EnteringTheReturnZoneStopsTheFlightTimerAndCarriesTheBallHome) {
    SetBuild({});
    AddBall({0.5f, 0.0f});
    const std::shared_ptr<Ball> ball = FiredBall();
    RunFrames(30);
    // Called directly half a second into the flight, without a trigger contact. The checks that
    // follow run before another frame, so these flags, the material and the layer must change
    // inside the call itself.
    ball->ballProperty->ReturnBall();
    EXPECT_TRUE(ball->returningBall);
    EXPECT_FALSE(ball->shootedBall);
    EXPECT_FALSE(ball->rigid->Simulated());
    EXPECT_FALSE(ball->collider->Enabled());
    EXPECT_EQ(ball->collider->Material(), BallsManager::instance->ballDefaultPhysics);
    EXPECT_EQ(ball->graphicTransform->Layer(), PhysicsLayers::NameToLayer("Ball"));

    RunFrames(Frames(0.5));
    EXPECT_FALSE(ball->returningBall) << "cleared 0.5 s after the return began";
    // By now about 7 s have passed since the shot, well beyond 4.15 s, so a flight timer that
    // survived the return would have killed the ball.
    RunFrames(Frames(6.0));
    EXPECT_FALSE(ball->isDead);
    EXPECT_TRUE(ApproximatelyEqual(ball->ballTransform->Position(), parts.returnPoints.back()->Position()));
    EXPECT_TRUE(ball->rigid->Simulated());
    EXPECT_TRUE(ball->collider->Enabled());
}

// The return travel walks every point, each segment shorter than the last: 0.08, 0.072, ...
// down to 0.02 s, so 12 points take at least 0.496 s, plus a frame per point.
TEST_F(BallPropertyTest, TheReturnTravelSpeedsUpAlongThePathAndReleasesTheBallLeftwards) {
    struct Case {
        int points;
        int releaseFrameAtLeast;
    };
    // For 12 points the segments shrink by 0.008 s: the eight from 0.08 to 0.024 add up to 0.416
    // s, and four at the 0.02 s floor add 0.08 s, giving 0.496 s. With no points the ball may be
    // released at once.
    const Case cases[] = {{0, 0}, {1, Frames(0.08) + 1}, {12, Frames(0.496) + 12}};
    for (const Case& c : cases) {
        GameSceneLayout layout;
        layout.returnPointCount = c.points;
        SetBuild(layout);
        const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
        ball->ballProperty->ReturnBall();
        int frames = 0;
        // The body is switched back on at the release, so Simulated marks the end of the travel.
        // The cap of 200 frames keeps a ball that is never released from hanging the test.
        while (!ball->rigid->Simulated() && frames < 200) {
            RunFrames(1);
            ++frames;
        }
        SCOPED_TRACE(std::to_string(c.points) + " return points");
        EXPECT_GE(frames, c.releaseFrameAtLeast);
        // Allows two extra frames per point plus two overall, since waits end on whole frames; for
        // 12 points that is 26 frames of slack.
        EXPECT_LE(frames, c.releaseFrameAtLeast + 2 * c.points + 2);
        EXPECT_EQ(ball->rigid->Velocity(), platform::Vec2(-3.0f, 2.5f));
        EXPECT_FALSE(ball->collider->Enabled()) << "the collider comes back 0.2 s after the release";
        RunFrames(Frames(0.2) + 1);
        EXPECT_TRUE(ball->collider->Enabled());
        // Clears the scene so that the next case can build its own layout without the objects of
        // this one.
        engine->ActiveScene().DestroyAllButSurvivors();
    }
}

// The layer and material are checked before a frame runs, so creation itself must set them. The
// ball is never fired here, and 8 s is nearly twice the flight time after which a fired ball dies.
TEST_F(BallPropertyTest, ASplitBallIsOutOfPowerUpReachAtOnceAndNeverDiesByTheTimer) {
    SetBuild({});
    AddBall({0.5f, 0.0f});
    const std::shared_ptr<Ball> ball = Ball::Create({0.0f, 0.0f}, 1, false, true);
    EXPECT_EQ(ball->graphicTransform->Layer(), PhysicsLayers::NameToLayer("Anti_powerup"));
    EXPECT_EQ(ball->collider->Material(), BallsManager::instance->ballShotPhysics);
    RunFrames(Frames(8.0));
    EXPECT_FALSE(ball->isDead);
}

// Both conditions are needed: a matching layer at rest stays silent, and so does a flying ball
// that hits another ball or the default layer.
TEST_F(BallPropertyTest, TheBounceSoundPlaysOnlyForABallInFlightAgainstThePathOrTheBar) {
    struct Case {
        bool inFlight;
        const char* layer;
        bool sound;
    };
    const Case cases[] = {{true, "Path", true},   {true, "Bar", true},   {true, "Ball", false},
                          {false, "Path", false}, {false, "Bar", false}, {true, "Default", false}};
    SetBuild({});
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
    platform::SceneObject* wall = engine->ActiveScene().CreateObject("Wall");
    for (const Case& c : cases) {
        // The call log is shared and keeps growing, so it is emptied for each case. The assertion
        // asks just whether anything was logged, so a leftover entry would count as a sound.
        Calls().clear();
        ball->shootedBall = c.inFlight;
        wall->SetLayer(PhysicsLayers::NameToLayer(c.layer));
        platform::Collision2D collision;
        collision.object = wall;
        ball->ballProperty->OnCollisionBegin(collision);
        EXPECT_EQ(!Calls().empty(), c.sound) << c.layer << (c.inFlight ? " in flight" : " at rest");
    }
}

// The shot at frame 30 turns the trail on but must not cancel the switch-off scheduled at the
// spawn. 30 + 31 = 61 frames is just past that one second.
TEST_F(BallPropertyTest, ATrailSwitchOffThatIsPendingStillHappensAfterAShot) {
    SetBuild({});
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
    RunFrames(30);
    ball->Shot({0.0f, 0.0f, 0.0f}, true, false);
    EXPECT_TRUE(ball->particle->Owner().ActiveSelf());
    RunFrames(31);
    EXPECT_FALSE(ball->particle->Owner().ActiveSelf()) << "the spawn's switch-off, one second after the spawn";
}

// The skin changes after the ball exists, so the ball has to pick it up from the manager during a
// frame; a sprite taken over once at creation would fail here.
TEST_F(BallPropertyTest, EveryBallShowsTheSkinInUse) {
    SetBuild({});
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
    auto skin = std::make_shared<const platform::Sprite>("skin", platform::Image32{1, 1, {0xffffffffu}}, 100.0f);
    BallsManager::instance->currentBallSprite = skin;
    RunFrames(1);
    EXPECT_EQ(ball->spriteRenderer->GetSprite(), skin);
}

}  // namespace
}  // namespace vellix::testing
