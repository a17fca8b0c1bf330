/*
 * Exercises single balls made directly through Ball::Create, with the manager's starting batch
 * stopped so that no other balls interfere. Each test changes its ball by level, size or shot,
 * then reads the outcome from the sprite renderer, collider, rigid body or trail. Most effects are
 * checked straight after the call; frames are run only where the result comes later, for the
 * removal of a replaced collider and the recolouring of the trail.
 */
#include <climits>

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/Ball.h"
#include "game/balls/BallColors.h"
#include "game/balls/BallParticle.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallSelfReloader.h"
#include "game/balls/BallsManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

using platform::PhysicsLayers;
using platform::Vec3;

class BallTest : public GameFixture {
protected:
    void SetUp() override {
        // The scene comes first: the tests go on to read BallsManager::instance and
        // BallColors::instance.
        BuildScene();
        StopStartingBatch();
    }
    // The layer is read from the graphics child, not the root, because the child carries the
    // collider.
    static int LayerOf(const Ball& ball) { return ball.graphicTransform->Layer(); }
    // Entries count from 0 while levels count from 1, so the colour of level 2 is Colour(1).
    static platform::Rgba Colour(int entry) { return TestLevelColours()[static_cast<std::size_t>(entry)]; }
};

TEST_F(BallTest, ConstructionBuildsTheRootTheGraphicsAndAnInactiveTrail) {
    const std::shared_ptr<Ball> ball = Ball::Create({0.5f, 1.0f}, 2, false, false);

    platform::SceneObject& root = *ball->ballTransform;
    EXPECT_EQ(root.Name(), "Ball");
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_TRUE(ApproximatelyEqual(root.Position(), Vec3(0.5f, 1.0f)));
    EXPECT_EQ(root.LocalScale(), Vec3(0.4f, 0.4f, 0.4f));
    EXPECT_EQ(ball->ballProperty.Get(), root.GetComponent<BallProperty>());
    EXPECT_EQ(ball->ballProperty->ball, ball);
    EXPECT_NE(root.GetComponent<BallSelfReloader>(), nullptr);
    EXPECT_EQ(ball->rigid.Get(), root.GetComponent<platform::RigidBody2D>());
    EXPECT_FLOAT_EQ(ball->rigid->Mass(), 10.0f);
    EXPECT_FLOAT_EQ(ball->rigid->AngularDrag(), 2.0f);

    platform::SceneObject& graphics = *ball->graphicTransform;
    EXPECT_EQ(graphics.Name(), "BallGraphics");
    EXPECT_EQ(graphics.Parent(), &root);
    EXPECT_EQ(graphics.LocalPosition(), Vec3::Zero());
    EXPECT_EQ(graphics.LocalScale(), Vec3(0.08f, 0.08f, 0.08f)) << "drawn at 0.4 x 0.08 of the sprite";
    EXPECT_EQ(ball->spriteRenderer->GetSprite(), TestBallSprite());
    EXPECT_EQ(ball->spriteRenderer->Color(), Colour(1));
    EXPECT_EQ(ball->collider.Get(), graphics.GetComponent<platform::CircleCollider2D>());
    EXPECT_EQ(ball->collider->Material(), BallsManager::instance->ballDefaultPhysics);
    EXPECT_EQ(LayerOf(*ball), PhysicsLayers::NameToLayer("Ball"));

    // The trail is reached through the ball's particle, which is set even while the trail's object
    // is inactive.
    platform::SceneObject& trail = ball->particle->Owner();
    EXPECT_EQ(trail.Parent(), &root);
    EXPECT_FALSE(trail.ActiveSelf());
    EXPECT_EQ(trail.LocalScale(), Vec3::One());
    // The trail already holds level 2 here, although it has not been shown and no frame has run.
    EXPECT_EQ(ball->particle->level, 2);
    EXPECT_FALSE(ball->reloadingBall || ball->shootedBall || ball->returningBall || ball->isDead || ball->doubleSize);
}

TEST_F(BallTest, LevelsBeyondTheColourTableTakeItsFirstOrLastColourAndKeepTheirRawLevel) {
    struct Case {
        int level;
        int colourEntry;
    };
    // The entry is level - 1 held within 0 to 2: level 2 gives 1, while level 4 gives 3 and is cut
    // to 2. INT_MIN is included because subtracting 1 from it before limiting the range would
    // overflow.
    const Case cases[] = {{INT_MIN, 0}, {-3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {INT_MAX, 2}};
    const std::shared_ptr<Ball> ball = Ball::Create({0.0f, 0.0f}, 1, false, false);
    for (const Case& c : cases) {
        ball->SetLevel(c.level);
        EXPECT_EQ(ball->level, c.level);
        EXPECT_EQ(ball->spriteRenderer->Color(), Colour(c.colourEntry)) << "level " << c.level;
    }
    // Emptying the table comes last, since the cases above need its three colours.
    BallColors::instance->colorLevels.clear();
    EXPECT_EQ(BallColors::instance->getColorFromLevel(1), platform::Rgba::White()) << "no read past an empty table";
}

TEST_F(BallTest, IncreaseLevelHasNoTopAndWrapsAtTheIntRange) {
    const std::shared_ptr<Ball> ball = Ball::Create({0.0f, 0.0f}, 3, false, false);
    ball->IncreaseLevel();
    EXPECT_EQ(ball->level, 4);
    EXPECT_EQ(ball->spriteRenderer->Color(), Colour(2));
    ball->SetLevel(INT_MAX);
    // Adding 1 to a signed INT_MAX is undefined behaviour in C++, so the wrap to INT_MIN must be
    // produced deliberately and not left to a plain increment.
    ball->IncreaseLevel();
    EXPECT_EQ(ball->level, INT_MIN);
}

TEST_F(BallTest, DoubleSizeScalesTheGraphicsAndReplacesTheColliderEveryTime) {
    const std::shared_ptr<Ball> ball = Ball::Create({0.0f, 0.0f}, 1, false, false);
    // The second pass calls DoubleSize on a ball that is already double. Its scale must again be
    // 0.3, which shows that the size is assigned and not multiplied.
    for (int time = 0; time < 2; ++time) {
        platform::CircleCollider2D* old = ball->collider.Get();
        ball->DoubleSize();
        EXPECT_TRUE(ball->doubleSize);
        EXPECT_EQ(ball->graphicTransform->LocalScale(), Vec3(0.3f, 0.3f, 0.3f));
        // The old collider is compared only by address. It still exists until the frame ends, so
        // the new one cannot have been given the same address.
        EXPECT_NE(ball->collider.Get(), old);
        EXPECT_TRUE(ball->collider->Enabled());
        EXPECT_EQ(ball->collider->Material(), nullptr);
        RunFrames(1);
        EXPECT_EQ(ball->graphicTransform->GetComponents<platform::CircleCollider2D>().size(), 1u)
            << "the old collider is gone at the end of the frame";
    }
}

TEST_F(BallTest, APowerUpBallIsFiredRightBeforeItsColliderIsReplaced) {
    // With both flags set, the shot and the doubling happen inside Create, so everything below
    // holds before a single frame has run.
    const std::shared_ptr<Ball> ball = Ball::Create({0.0f, 0.0f}, 2, true, true);
    EXPECT_TRUE(ball->shootedBall);
    EXPECT_TRUE(ball->doubleSize);
    EXPECT_EQ(ball->rigid->Velocity(), platform::Vec2(2.0f, 0.0f));
    EXPECT_EQ(LayerOf(*ball), PhysicsLayers::NameToLayer("Anti_powerup"));
    // Because the replacement follows the shot, whatever the collider carried before is gone; a
    // ball built without the flags has ballDefaultPhysics here.
    EXPECT_EQ(ball->collider->Material(), nullptr) << "the fresh collider carries no material";
    EXPECT_TRUE(ball->collider->Enabled());
}

TEST_F(BallTest, AShotWithoutForceStartsTheFlightButKeepsVelocityAndRotation) {
    const std::shared_ptr<Ball> ball = Ball::Create({0.0f, 0.0f}, 1, false, false);
    // Velocity and rotation start away from zero, so that a reset or an overwrite by the first
    // shot would show.
    ball->rigid->SetVelocity({0.5f, -1.0f});
    ball->ballTransform->SetRotation(30.0f);
    ball->ballProperty->ReloadingBall(true);

    // The second argument decides whether the force is applied. With false, the nines must leave
    // no trace in the velocity, yet the ball still passes from held to fired.
    ball->Shot({9.0f, 9.0f, 9.0f}, false, false);
    EXPECT_FALSE(ball->reloadingBall);
    EXPECT_TRUE(ball->shootedBall);
    EXPECT_TRUE(ball->rigid->Simulated());
    EXPECT_EQ(ball->rigid->Velocity(), platform::Vec2(0.5f, -1.0f));
    EXPECT_FLOAT_EQ(ball->ballTransform->Rotation(), 30.0f);

    // Adding the force to the old velocity would give (1.5, 2), so (1, 3) proves that it replaces
    // it. A shot with force also turns the rotation back from 30 to 0.
    ball->Shot({1.0f, 3.0f, 9.0f}, true, false);
    EXPECT_EQ(ball->rigid->Velocity(), platform::Vec2(1.0f, 3.0f)) << "assigned; z is not used";
    EXPECT_FLOAT_EQ(ball->ballTransform->Rotation(), 0.0f);
}

// The template's trail fades to transparent; in every level colour it still does.
TEST_F(BallTest, TheTrailShowsTheLevelColourWithTheAuthoredAlphas) {
    const std::shared_ptr<Ball> ball = Ball::Create({0.0f, 0.0f}, 1, false, false);
    ball->Shot({0.0f, 0.0f, 0.0f}, false, false);
    auto* trail = ball->particle->Owner().GetComponent<platform::TrailRenderer>();
    // Levels 3 and 7 share the last colour, so only the particle's own level tells these two
    // apart.
    for (int level : {1, 3, 7}) {
        ball->SetLevel(level);
        // The trail gets one frame to take over the new level before its colours are read.
        RunFrames(1);
        const platform::Rgba expected = BallColors::instance->getColorFromLevel(level);
        EXPECT_EQ(ball->particle->currentColor, expected);
        EXPECT_EQ(ball->particle->level, level);
        // Only red, green and blue come from the level; the alphas stay 0.8 at the start and 0 at
        // the end.
        EXPECT_EQ(trail->StartColor(), expected.WithAlpha(0.8f));
        EXPECT_EQ(trail->EndColor(), expected.WithAlpha(0.0f));
    }
}

}  // namespace
}  // namespace vellix::testing
