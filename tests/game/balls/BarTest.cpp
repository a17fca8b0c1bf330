/*
 * Checks what the bar does to a ball that strikes it, how the pointer drags the bar and how its
 * width follows the number of balls. Strikes are collisions built by hand and passed straight to
 * the force adder, so their effects are visible without running a frame. Drags go through queued
 * pointer events, which take effect when the next frame runs. The tests share the bar's transform,
 * the game state and the screen size, so those with several cases put the bar back between cases
 * where the next one depends on it.
 */
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/Ball.h"
#include "game/balls/BallParticle.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/balls/BarController.h"
#include "game/balls/BarForceAdder.h"
#include "game/gameflow/VellixGameManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

using platform::Input;
using platform::Vec2;
using platform::Vec3;

// Also the base of the dragging and narrowing tests, which inherit this scene without the starting
// batch.
class BarTest : public GameFixture {
protected:
    void SetUp() override {
        BuildScene();
        StopStartingBatch();
    }
    BarForceAdder& ForceAdder() { return *parts.bar->GetComponent<BarForceAdder>(); }
    // Fills a collision as if the ball had touched the bar at one world position. The pointers are
    // borrowed from the ball, so the result must not outlive it.
    static platform::Collision2D HitBy(const Ball& ball, Vec2 contact) {
        platform::Collision2D collision;
        collision.collider = ball.collider.Get();
        collision.rigidbody = ball.rigid.Get();
        collision.object = ball.ballTransform.Get();
        collision.contacts = {contact};
        return collision;
    }
    // Looks the burst up by name and gives null when there is none. The tests rely on the template
    // not being found under this name.
    platform::SceneObject* HitParticleClone() { return engine->ActiveScene().Find("HitParticle"); }
};

// The sideways speed grows with the contact's distance right of the bar; up is always 7.
TEST_F(BarTest, AStrikeReplacesTheVelocityByWhereTheBallHitTheBar) {
    struct Case {
        float contactRightOfBar;
        float sideways;
    };
    // The expected speed is 1.7 + 2 x the distance: 0.15 gives 2.0, -0.85 gives 0 and -1.0 gives
    // -0.3. There is no cap in this range, as 1.15 still gives 4.0.
    const Case cases[] = {{0.15f, 2.0f}, {0.0f, 1.7f}, {-0.85f, 0.0f}, {-1.0f, -0.3f}, {1.15f, 4.0f}};
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
    // Two bar positions show that the distance is measured from the bar and not from the world's
    // centre.
    for (float barX : {0.0f, -1.5f}) {
        parts.bar->SetPosition({barX, -3.2f});
        for (const Case& c : cases) {
            // Starts each strike from the same downward velocity, so the result of the previous
            // case cannot pass for this one, and any part of the old velocity that was kept would
            // show.
            ball->rigid->SetVelocity({-5.0f, -5.0f});
            ForceAdder().OnCollisionBegin(HitBy(*ball, {barX + c.contactRightOfBar, -3.1f}));
            const Vec2 velocity = ball->rigid->Velocity();
            EXPECT_NEAR(velocity.x, c.sideways, 1e-5f) << "contact " << c.contactRightOfBar << " right of " << barX;
            EXPECT_EQ(velocity.y, 7.0f);
        }
    }
    parts.bar->SetPosition({0.0f, -3.2f});
    ForceAdder().OnCollisionBegin(HitBy(*ball, {0.15f, -3.1f}));
    EXPECT_EQ(ball->rigid->Velocity(), Vec2(2.0f, 7.0f)) << "exactly 0.15 right of a bar at 0";
}

TEST_F(BarTest, AStrikeRestartsTheFlightTimerEachTime) {
    AddBall({1.0f, 0.0f});
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
    ball->Shot({0.0f, 0.0f, 0.0f}, true, false);
    RunFrames(Frames(3.9));
    ForceAdder().OnCollisionBegin(HitBy(*ball, {0.0f, -3.1f}));
    EXPECT_FLOAT_EQ(ball->ballProperty->suicideTimer, 4.0f);
    RunFrames(Frames(3.9));
    EXPECT_FALSE(ball->isDead) << "one contact at 3.9 s gives another 4 s";
    ForceAdder().OnCollisionBegin(HitBy(*ball, {0.0f, -3.1f}));
    RunFrames(Frames(3.9));
    EXPECT_FALSE(ball->isDead);
    RunFrames(Frames(0.2));
    EXPECT_TRUE(ball->isDead);
}

TEST_F(BarTest, AStrikeShowsAHitParticleInTheTrailColourForThreeSeconds) {
    // Level 2 takes the second entry of the colour table, hence the index 1 in the expected
    // colour.
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f}, 2);
    ball->Shot({0.0f, 0.0f, 0.0f}, true, false);  // a ball in flight shows its trail
    RunFrames(1);
    ForceAdder().OnCollisionBegin(HitBy(*ball, {0.3f, -3.1f}));
    platform::SceneObject* burst = HitParticleClone();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->Position(), Vec3(0.3f, -3.1f, 0.0f));
    EXPECT_EQ(burst->GetComponent<platform::ParticleSystem>()->Main().startColor, TestLevelColours()[1]);
    RunFrames(Frames(3.0) + 1);
    EXPECT_EQ(HitParticleClone(), nullptr);

    // Without an active trail the burst keeps the template's own colour.
    const std::shared_ptr<Ball> resting = AddBall({1.0f, 0.0f});
    ForceAdder().OnCollisionBegin(HitBy(*resting, {1.0f, -3.1f}));
    ASSERT_NE(HitParticleClone(), nullptr);
    EXPECT_EQ(HitParticleClone()->GetComponent<platform::ParticleSystem>()->Main().startColor, platform::Rgba::White());
}

TEST_F(BarTest, StrikesWithoutABodyOrContactAreIgnoredAndNonBallsGetNoTimer) {
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f});
    ball->rigid->SetVelocity({-1.0f, -1.0f});
    // This timer and the velocity above are markers: a strike that counted would turn them into 4
    // s and an upward speed of 7. No frame runs in this test, so the timer cannot change by
    // counting down.
    ball->ballProperty->suicideTimer = 1.0f;

    platform::Collision2D noContact = HitBy(*ball, {0.0f, 0.0f});
    noContact.contacts.clear();
    ForceAdder().OnCollisionBegin(noContact);
    platform::Collision2D noBody = HitBy(*ball, {0.0f, 0.0f});
    noBody.rigidbody = nullptr;
    ForceAdder().OnCollisionBegin(noBody);
    EXPECT_EQ(ball->rigid->Velocity(), Vec2(-1.0f, -1.0f));
    EXPECT_EQ(HitParticleClone(), nullptr);

    // With no ball set, the force adder must ignore even a complete collision. It is set again
    // afterwards, because the crate strike has to get through.
    ForceAdder().ball = nullptr;  // the presence guard
    ForceAdder().OnCollisionBegin(HitBy(*ball, {0.0f, 0.0f}));
    EXPECT_EQ(ball->rigid->Velocity(), Vec2(-1.0f, -1.0f));
    ForceAdder().ball = std::make_shared<Ball>();

    platform::SceneObject* crate = engine->ActiveScene().CreateObject("Crate");
    auto* crateBody = crate->AddComponent<platform::RigidBody2D>();
    // The collider is left unset on purpose: a body, an object and a contact are enough for a
    // strike.
    platform::Collision2D notABall;
    notABall.rigidbody = crateBody;
    notABall.object = crate;
    notABall.contacts = {{0.15f, -3.1f}};
    ForceAdder().OnCollisionBegin(notABall);
    EXPECT_EQ(crateBody->Velocity(), Vec2(2.0f, 7.0f)) << "thrown, with a particle, but no timer to reset";
    EXPECT_NE(HitParticleClone(), nullptr);
    EXPECT_FLOAT_EQ(ball->ballProperty->suicideTimer, 1.0f);
}

// --- Dragging and narrowing ------------------------------------------------------------------

class BarControllerTest : public BarTest {
protected:
    // The event is just queued here; the frame that follows delivers it to the bar.
    void Press(Vec2 pixels) {
        Input::QueuePointerDown(pixels);
        RunFrames(1);
    }
    void MoveTo(Vec2 pixels) {
        Input::QueuePointerMove(pixels);
        RunFrames(1);
    }
    // Lifts the pointer where it already is, so the release adds no movement of its own.
    void Release() {
        Input::QueuePointerUp(Input::PointerPosition());
        RunFrames(1);
    }
    float BarX() const { return parts.bar->Position().x; }
    // Sets the state directly, without going through the start of a run.
    void Play() { VellixGameManager::instance->gameState = VellixGameManager::GameState::game; }
};

// The 540 x 960 test screen: a full width is 5 world units; drags count below y = 768.
TEST_F(BarControllerTest, ADragMovesTheBarRelativeToThePressWithinItsBounds) {
    Play();
    struct Case {
        float toX;
        float expectedBarX;
    };
    // The bar moves by (toX - 270) / 540 x 5 units from its place at the press. 324 gives 0.5,
    // while 540 would give 2.5 and stops at the right bound of 1.0, and 0 would give -2.5 and
    // stops at -2.0.
    const Case cases[] = {{324.0f, 0.5f}, {540.0f, 1.0f}, {216.0f, -0.5f}, {0.0f, -2.0f}, {270.0f, 0.0f}};
    Press({270.0f, 900.0f});  // in the top fifth: the press still anchors the drag
    for (const Case& c : cases) {
        MoveTo({c.toX, 400.0f});
        EXPECT_NEAR(BarX(), c.expectedBarX, 1e-5f) << "pointer at x " << c.toX;
    }
    // The last case left the bar at 0. A drag that counted here would push it to the right bound,
    // so an unchanged 0 proves that y = 800 is ignored.
    MoveTo({540.0f, 800.0f});
    EXPECT_NEAR(BarX(), 0.0f, 1e-5f) << "no drag in the top fifth";
    EXPECT_FLOAT_EQ(parts.bar->Position().y, -3.2f);
}

TEST_F(BarControllerTest, APressOutsideARunRenewsTheAnchorButTheBarWaitsForTheRun) {
    Press({100.0f, 300.0f});
    MoveTo({208.0f, 300.0f});
    EXPECT_FLOAT_EQ(BarX(), 0.0f);
    Play();
    // The pointer has not moved since the menu, so the shift comes from the distance to the press:
    // 208 - 100 = 108 pixels, a fifth of the width, is 1 unit.
    MoveTo({208.0f, 300.0f});
    EXPECT_NEAR(BarX(), 1.0f, 1e-5f) << "relative to the press made in the menu";
    Release();
    Press({208.0f, 300.0f});
    MoveTo({100.0f, 300.0f});
    EXPECT_NEAR(BarX(), 0.0f, 1e-5f) << "a new press anchors at the bar's new place";
}

// A window minimised to zero width must not turn the drag into a NaN position.
TEST_F(BarControllerTest, ADragOnAZeroWidthScreenLeavesTheBarWhereItIs) {
    Play();
    platform::Screen::SetSize(0, 960);
    Press({0.0f, 300.0f});
    MoveTo({0.0f, 300.0f});
    // An exact comparison also catches a NaN, which is unequal to every number.
    EXPECT_EQ(BarX(), 0.0f);
}

// The drag line is 80 % of the screen height as it is now, not as it was when the bar started.
TEST_F(BarControllerTest, TheDragLineFollowsTheScreenHeightAfterAResize) {
    Play();
    struct Case {
        int screenHeight;
        float pressY;
        bool drags;
    };
    // The lines lie at 960, 768 and 480 pixels, and each pair of presses falls just below and just
    // above one. A drag of 54 pixels is worth 0.5 units at all three heights, so the height moves
    // the line but not the scale of the drag.
    const Case cases[] = {{1200, 950.0f, true}, {1200, 970.0f, false}, {960, 760.0f, true},
                          {960, 780.0f, false}, {600, 470.0f, true},   {600, 490.0f, false}};
    for (const Case& c : cases) {
        platform::Screen::SetSize(540, c.screenHeight);
        RunFrames(1);
        // Undoes the shift of the previous case before the new press takes its anchor.
        parts.bar->SetPosition({0.0f, -3.2f});
        Press({270.0f, c.pressY});
        MoveTo({324.0f, c.pressY});
        EXPECT_NEAR(BarX(), c.drags ? 0.5f : 0.0f, 1e-5f) << "press at y " << c.pressY << " of " << c.screenHeight;
        Release();
    }
}

TEST_F(BarControllerTest, TheBarNarrowsAsTheBallsRunOut) {
    struct Case {
        int balls;
        float scaleX;
    };
    // The width is balls / 15, held between 0.3 and 1: 6 balls give 0.4, 4 would give 0.27 and are
    // raised to 0.3, and 16 stay at 1.
    const Case cases[] = {{16, 1.0f}, {15, 1.0f}, {14, 14.0f / 15.0f}, {6, 0.4f}, {4, 0.3f}, {0, 0.3f}};
    // The odd x of 2 shows that the starting width plays no part in the result, while the starting
    // height of 0.5 must be kept.
    parts.bar->GetComponent<BarController>()->startingScale = {2.0f, 0.5f, 1.0f};
    for (const Case& c : cases) {
        BallsManager::instance->ballsList.clear();
        for (int i = 0; i < c.balls; ++i) AddBall({0.1f * static_cast<float>(i), 0.0f});
        RunFrames(1);
        EXPECT_FLOAT_EQ(parts.bar->LocalScale().x, 1.0f) << "not outside a run";
        Play();
        RunFrames(1);
        EXPECT_FLOAT_EQ(parts.bar->LocalScale().x, c.scaleX) << c.balls << " balls";
        EXPECT_FLOAT_EQ(parts.bar->LocalScale().y, 0.5f) << "the height is the bar's own";
        // Leaving the run and restoring the scale lets the next case check again that the bar is
        // not narrowed outside a run.
        VellixGameManager::instance->gameState = VellixGameManager::GameState::menu;
        parts.bar->SetLocalScale(Vec3::One());
    }
}

}  // namespace
}  // namespace vellix::testing
