/*
 * Follows dead balls into the tray under the death zone, where DeadBallPile turns them into static
 * bodies once they have settled. The fixture adds gravity, a floor collider and the point that
 * tells the pile where the floor is. Each test lets balls die at chosen places, runs the
 * simulation for a while and checks which of them have been laid still.
 */
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/Ball.h"
#include "game/balls/BallParticle.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallSelfReloader.h"
#include "game/balls/BallsManager.h"
#include "game/balls/DeadBallPile.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

using platform::Vec3;

constexpr float kFloorY = -6.0f;

// The small game scene with gravity, a tray floor under the death zone and the pile keeper.
class DeadBallPileTest : public GameFixture {
protected:
    void SetUp() override {
        GameSceneLayout layout;
        layout.gravity = {0.0f, -9.81f};
        BuildScene(layout, true);
        StopStartingBatch();
        platform::Scene& scene = engine->ActiveScene();
        platform::SceneObject* floor = scene.CreateObject("TrayFloor");
        // The box is 0.2 high and centred 0.1 below kFloorY, so its upper face lies exactly at
        // kFloorY, the height of the floor point given to the pile.
        floor->SetPosition({0.0f, kFloorY - 0.1f, 0.0f});
        floor->AddComponent<platform::BoxCollider2D>()->SetSize({4.0f, 0.2f});
        platform::SceneObject* floorPoint = scene.CreateObject("TrayFloorPoint");
        floorPoint->SetPosition({0.0f, kFloorY, 0.0f});
        pile = parts.gameManager->AddComponent<DeadBallPile>();
        pile->trayFloor = floorPoint;
        AddBall({2.5f, 10.0f});  // a live ball far above keeps the run going
        RunFrames(1);
    }
    // A ball dropped into the tray that has died there, as the population's death check does.
    std::shared_ptr<Ball> DeadBallAt(const Vec3& position) {
        const std::shared_ptr<Ball> ball = AddBall(position);
        // The ball is deleted directly, so it is dead at once, wherever it was placed.
        BallsManager::instance->DeleteBall(ball);
        return ball;
    }
    // A static body ignores gravity and is not pushed by others, but moving balls still collide
    // with it.
    static bool Still(const Ball& ball) { return ball.rigid->Type() == platform::BodyType::Static; }
    static int Routines(const Ball& ball) {
        // Both the property and the reloader can run routines, so a ball counts as quiet only when
        // the sum is 0.
        return ball.ballProperty->RunningRoutineCount() +
               ball.ballTransform->GetComponent<BallSelfReloader>()->RunningRoutineCount();
    }
    DeadBallPile* pile = nullptr;
};

TEST_F(DeadBallPileTest, ADeadBallAtRestIsLaidStillAndTheNextLandsOnIt) {
    const std::shared_ptr<Ball> first = DeadBallAt({0.0f, kFloorY + 0.5f});
    RunFrames(Frames(0.5));
    EXPECT_FALSE(Still(*first)) << "not before its trail has switched off";
    RunFrames(Frames(1.5));
    ASSERT_TRUE(Still(*first));
    EXPECT_EQ(Routines(*first), 0) << "no routine runs on a ball at rest";
    EXPECT_EQ(pile->MovingCount(), 0u);
    EXPECT_FALSE(first->particle->Owner().ActiveSelf()) << "its trail went off first";
    // The height is kept to show later that the impact of the second ball does not shift the
    // first.
    const float restingHeight = first->ballTransform->Position().y;

    const std::shared_ptr<Ball> second = DeadBallAt({0.0f, kFloorY + 1.5f});
    RunFrames(Frames(2.5));
    EXPECT_TRUE(Still(*second));
    EXPECT_EQ(first->ballTransform->Position().y, restingHeight) << "the still ball did not move";
    // The first ball touches the floor, so its centre lies one radius above kFloorY. The second
    // rests with its centre a further two radii up, give or take 0.05 for the physics.
    const float radius = first->ballTransform->Position().y - kFloorY;
    EXPECT_NEAR(second->ballTransform->Position().y, restingHeight + 2.0f * radius, 0.05f) << "it landed on the first";
    EXPECT_EQ(pile->RestingCount(), 2);
}

TEST_F(DeadBallPileTest, ADeadBallWithoutAColliderStopsBelowTheTrayFloor) {
    const std::shared_ptr<Ball> ball = AddBall({0.0f, kFloorY + 0.5f});
    // With the collider off, the floor cannot hold the ball, so coming to rest on something cannot
    // be what stops it.
    ball->collider->SetEnabled(false);  // as past the cap of colliding dead balls
    BallsManager::instance->DeleteBall(ball);
    RunFrames(Frames(2.0));
    ASSERT_TRUE(Still(*ball));
    const float stopped = ball->ballTransform->Position().y;
    EXPECT_LT(stopped, kFloorY);
    // Five more seconds with an exactly equal height rule out even a slow fall.
    RunFrames(Frames(5.0));
    EXPECT_EQ(ball->ballTransform->Position().y, stopped) << "it no longer falls";
    EXPECT_EQ(Routines(*ball), 0);
}

TEST_F(DeadBallPileTest, OnlyBallsInTheTrayAreLaidStill) {
    // Dead by its flight timer on a ledge above the death zone: it stays a moving body.
    platform::SceneObject* ledge = engine->ActiveScene().CreateObject("Ledge");
    // The ledge spans x from -2.5 to -0.5, so it catches the first ball while the one at 1.5 falls
    // past it to the tray.
    ledge->SetPosition({-1.5f, -1.0f, 0.0f});
    ledge->AddComponent<platform::BoxCollider2D>()->SetSize({2.0f, 0.2f});
    const std::shared_ptr<Ball> onTheLedge = DeadBallAt({-1.5f, -0.7f});
    const std::shared_ptr<Ball> falling = DeadBallAt({1.5f, kFloorY + 4.0f});
    // In 0.3 s a ball falls about 0.44 units under this gravity, far less than the 4 down to the
    // floor.
    RunFrames(Frames(0.3));
    EXPECT_FALSE(Still(*falling)) << "still falling";
    RunFrames(Frames(3.0));
    // This is checked first: had the ball slipped off the ledge, the next check would prove
    // nothing about balls outside the tray.
    ASSERT_GT(onTheLedge->ballTransform->Position().y, -1.0f) << "it lies on the ledge";
    EXPECT_FALSE(Still(*onTheLedge));
    // Both balls died at the same time and only this one is still, so it is the place that decides
    // and not the time since death.
    EXPECT_TRUE(Still(*falling));
}

}  // namespace
}  // namespace vellix::testing
