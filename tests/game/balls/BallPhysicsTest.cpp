/*
 * Plays out ball behaviour through the running physics world instead of calling the ball's
 * handlers by hand. A ball is placed above the bar, to the side of it or below the return zone,
 * and frames run until the expected state appears or a limit is reached.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"

namespace vellix::testing {
namespace {

using platform::Vec3;

// The same behaviours with the real physics world delivering contacts and trigger entries.
class BallPhysicsTest : public GameFixture {
protected:
    // The layout's default gravity is zero, so it has to be set here for balls to fall at all.
    void SetUp() override {
        GameSceneLayout layout;
        layout.gravity = {0.0f, -9.81f};
        BuildScene(layout, true);
        StopStartingBatch();
    }
    // Runs up to limit frames until done() holds; returns whether it did.
    template <typename Condition>
    bool RunUntil(Condition done, int limit) {
        // The condition is tested before each frame and once more after the last, so a state that
        // already holds costs no frames and one reached in the final frame still counts.
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }
};

TEST_F(BallPhysicsTest, AFallingBallStrikesTheBarAndIsThrownBackUp) {
    const std::shared_ptr<Ball> ball = AddBall(parts.bar->Position() + Vec3(0.0f, 0.8f));
    ball->Shot({0.0f, 0.0f, 0.0f}, true, false);
    // Lowered so that the value above 3.5 expected after the throw cannot be time left over from
    // this countdown.
    ball->ballProperty->suicideTimer = 1.0f;
    ASSERT_TRUE(RunUntil([&] { return ball->rigid->Velocity().y > 5.0f; }, Frames(2.0))) << "no throw";
    EXPECT_GT(ball->ballProperty->suicideTimer, 3.5f) << "the strike restarted the flight time";
    EXPECT_NE(engine->ActiveScene().Find("HitParticle"), nullptr);
    RunFrames(Frames(0.3));
    EXPECT_GT(ball->ballTransform->Position().y, parts.bar->Position().y + 1.0f);
}

TEST_F(BallPhysicsTest, ABallThatMissesTheBarFallsToTheDeathZoneAndTheLastOneEndsTheRun) {
    VellixGameManager::instance->StartGame();
    // This is the only live ball, so its death empties the list. It starts 2 units above the death
    // zone, a fall of about 0.64 s, well within the 3 s limit.
    const std::shared_ptr<Ball> ball = AddBall({-2.5f, -2.0f});
    ASSERT_TRUE(RunUntil([&] { return ball->isDead; }, Frames(3.0)));
    EXPECT_LE(ball->ballTransform->Position().y, parts.deathZone->Position().y + 0.3f);
    EXPECT_TRUE(BallsManager::instance->ballsList.empty());
    EXPECT_EQ(VellixGameManager::instance->gameState, VellixGameManager::GameState::gameover);
}

TEST_F(BallPhysicsTest, ABallFlyingIntoTheReturnZoneScoresAndTravelsHome) {
    AddBall({-2.5f, 10.0f});  // a second live ball, far above
    const std::shared_ptr<Ball> ball = AddBall(parts.returnZone->Position() + Vec3(0.0f, -1.0f), 2);
    // At 6 units per second against 9.81 gravity the ball can rise about 1.8 units, enough to
    // reach the zone's centre 1 unit above it.
    ball->Shot({0.0f, 6.0f, 0.0f}, true, false);
    ASSERT_TRUE(RunUntil([&] { return ScoreHandler::instance->score > 0; }, Frames(1.0)));
    // A level 2 ball shows that the score follows the level and is not one point per ball.
    EXPECT_EQ(ScoreHandler::instance->score, 2);
    EXPECT_FALSE(ball->shootedBall);
    ASSERT_TRUE(RunUntil([&] { return ball->rigid->Simulated(); }, Frames(1.0)));
    EXPECT_TRUE(ApproximatelyEqual(ball->ballTransform->Position(), parts.returnPoints.back()->Position()));
}

}  // namespace
}  // namespace vellix::testing
