/*
 * Checks who is told of a contact, how often and with what details. A test builds bars, balls or
 * trigger zones, attaches a ContactLog to the objects it listens to, runs frames or single steps,
 * and compares the entries with where the balls ended up. An entry is written from the listener's
 * side: its object, collider and rigidbody are the other party's, and ownCollider is the
 * listener's. Logs are attached before the contact starts, because a contact that merely goes on
 * adds no entry. Some tests use hooks that set a velocity, destroy a party or throw while contacts
 * are being delivered.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "platform/core/Log.h"
#include "PhysicsTestScene.h"

namespace platform::testing {
namespace {

using PhysicsContactsTest = PhysicsTest;

TEST_F(PhysicsContactsTest, BallDroppedOnBarGetsOneCollisionBeginOnTheBarsTop) {
    SceneObject* bar = MakeBar({0.0f, 0.0f});  // top at y = 0.1
    SceneObject* ball = MakeBall({0.3f, 1.0f});
    ContactLog* ballEvents = Events(ball);
    ContactLog* barEvents = Events(bar);

    engine.RunFrames(120);  // lands after about 0.4 s and comes to rest

    // By now the ball has rested on the bar for over a second. Still one entry: a lasting contact
    // is reported when it begins and not again at each step.
    ASSERT_EQ(ballEvents->collisions.size(), 1u);
    const ContactLog::Entry& hit = ballEvents->collisions[0];
    EXPECT_EQ(hit.object.Get(), bar);
    EXPECT_EQ(hit.collider.Get(), bar->GetComponent<Collider2D>());
    EXPECT_EQ(hit.ownCollider.Get(), ball->GetComponent<Collider2D>());
    EXPECT_EQ(hit.rigidbody.Get(), nullptr);  // the bar is static
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].y, 0.1f, 0.01f);
    EXPECT_NEAR(hit.contacts[0].x, 0.3f, 0.01f);

    // The same contact from the bar's side. The ball has a rigid body, so rigidbody is set here,
    // where the ball's own entry had null.
    ASSERT_EQ(barEvents->collisions.size(), 1u);
    EXPECT_EQ(barEvents->collisions[0].object.Get(), ball);
    EXPECT_EQ(barEvents->collisions[0].rigidbody.Get(), ball->GetComponent<RigidBody2D>());
    EXPECT_NEAR(ball->Position().y, 0.18f, 0.01f);  // resting on the top
}

// The rigid body sits on the root and the collider on its child, so one landing is told to both
// objects, once each. Even in the root's entry ownCollider names the child's collider, so a hook
// on the root can tell which part was hit.
TEST_F(PhysicsContactsTest, ContactReachesTheColliderObjectAndTheBodyObject) {
    MakeBar({0.0f, 0.0f});
    SceneObject* ball = MakeGameBall({0.0f, 0.6f});
    SceneObject* graphics = ball->FindChild("BallGraphics");
    ContactLog* rootEvents = Events(ball);
    ContactLog* graphicsEvents = Events(graphics);

    engine.RunFrames(90);

    ASSERT_EQ(rootEvents->collisions.size(), 1u);
    ASSERT_EQ(graphicsEvents->collisions.size(), 1u);
    EXPECT_EQ(rootEvents->collisions[0].ownCollider.Get(), graphics->GetComponent<Collider2D>());
    EXPECT_NEAR(ball->Position().y, 0.18f, 0.01f);
}

TEST_F(PhysicsContactsTest, TriggerBeginsOncePerEntryAndNeverPushes) {
    SceneObject* zone = MakeTrigger({0.0f, 0.0f}, {1.0f, 0.4f});
    SceneObject* ball = MakeBall({0.0f, 1.0f});
    SceneObject* freeBall = MakeBall({5.0f, 1.0f}, 0.08f, "Reference");  // falls beside it, through nothing
    ContactLog* zoneEvents = Events(zone);
    ContactLog* ballEvents = Events(ball);

    engine.RunFrames(60);  // falls through the zone and on

    ASSERT_EQ(zoneEvents->triggers.size(), 1u);
    EXPECT_EQ(zoneEvents->triggers[0].collider.Get(), ball->GetComponent<Collider2D>());
    ASSERT_EQ(ballEvents->triggers.size(), 1u);
    EXPECT_EQ(ballEvents->triggers[0].collider.Get(), zone->GetComponent<Collider2D>());
    EXPECT_TRUE(ballEvents->collisions.empty());
    // Both balls fell from the same height for the same number of steps, so exact equality can be
    // asked for: the slightest push from the trigger would make them differ.
    EXPECT_FLOAT_EQ(ball->Position().y, freeBall->Position().y);
    EXPECT_FLOAT_EQ(ball->GetComponent<RigidBody2D>()->Velocity().y,
                    freeBall->GetComponent<RigidBody2D>()->Velocity().y);

    // The ball goes back above the zone, whose top is at 0.2, and loses its speed, so it falls in
    // as it did the first time. Each party must get exactly one more entry; the jump back adds
    // none.
    ball->SetPosition({0.0f, 1.0f, 0.0f});  // a second entry
    ball->GetComponent<RigidBody2D>()->SetVelocity({});
    engine.RunFrames(60);
    EXPECT_EQ(zoneEvents->triggers.size(), 2u);
    EXPECT_EQ(ballEvents->triggers.size(), 2u);
}

// Every way of keeping a ball and a bar apart: the ball falls through and nobody hears of it.
struct PassThroughCase {
    const char* name;
    // Called once both objects have their layers and logs but before the first frame, so the pair
    // is kept apart before any contact exists.
    std::function<void(SceneObject& ball, SceneObject& bar)> keepApart;
};

class PassThroughTest : public PhysicsTest, public ::testing::WithParamInterface<PassThroughCase> {};

TEST_P(PassThroughTest, BallFallsThroughTheBarSilently) {
    PhysicsLayers::Define(8, "Ball");
    PhysicsLayers::Define(9, "Bar");
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    bar->SetLayer(PhysicsLayers::NameToLayer("Bar"));
    SceneObject* ball = MakeBall({0.0f, 0.5f});
    ball->SetLayer(PhysicsLayers::NameToLayer("Ball"));
    ContactLog* ballEvents = Events(ball);
    ContactLog* barEvents = Events(bar);

    GetParam().keepApart(*ball, *bar);
    engine.RunFrames(60);

    // A second of free fall from 0.5 ends near -4.4, while a ball held by the bar would stay at
    // 0.18. Only collision entries are checked, because the sensor case can still bring trigger
    // entries.
    EXPECT_LT(ball->Position().y, -1.0f);
    EXPECT_TRUE(ballEvents->collisions.empty());
    EXPECT_TRUE(barEvents->collisions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PassThroughTest,
    ::testing::Values(
        PassThroughCase{"LayerPairSwitchedOff",
                        [](SceneObject&, SceneObject&) {
                            PhysicsLayers::SetCollision(PhysicsLayers::NameToLayer("Ball"),
                                                        PhysicsLayers::NameToLayer("Bar"), false);
                        }},
        PassThroughCase{"BallMovedToALayerThatIgnoresTheBar",
                        [](SceneObject& ball, SceneObject&) {
                            // Layers collide unless a pair is switched off, so without the next
                            // call the bar would stop a ball on this new layer too.
                            PhysicsLayers::Define(10, "Ghost");
                            PhysicsLayers::SetCollision(10, PhysicsLayers::NameToLayer("Bar"), false);
                            ball.SetLayer(10);
                        }},
        PassThroughCase{"DisabledBallCollider",
                        [](SceneObject& ball, SceneObject&) { ball.GetComponent<Collider2D>()->SetEnabled(false); }},
        PassThroughCase{"DisabledBarCollider",
                        [](SceneObject&, SceneObject& bar) { bar.GetComponent<Collider2D>()->SetEnabled(false); }},
        PassThroughCase{"BarIsASensor",
                        [](SceneObject&, SceneObject& bar) { bar.GetComponent<Collider2D>()->SetTrigger(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A ball at rest on the bar falls once its layer stops colliding with the bar's, however that comes.
struct LayerSwitchCase {
    const char* name;
    std::function<void(SceneObject& ball)> switchOff;
};

class LayerSwitchTest : public PhysicsTest, public ::testing::WithParamInterface<LayerSwitchCase> {};

// Here ball and bar already touch when the layers change. Box2D keeps an existing contact until it
// is told to filter it again, and a ball at rest may have gone to sleep. The change therefore has
// to reach both the live contact and a sleeping body, or the ball would stay where it is.
TEST_P(LayerSwitchTest, RestingBallFallsThroughTheBar) {
    PhysicsLayers::Define(8, "Ball");
    PhysicsLayers::Define(9, "Bar");
    PhysicsLayers::Define(10, "Ghost");
    PhysicsLayers::SetCollision(10, 9, false);
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    bar->SetLayer(9);
    SceneObject* ball = MakeBall({0.0f, 0.5f});
    ball->SetLayer(8);
    engine.RunFrames(90);
    ASSERT_NEAR(ball->Position().y, 0.18f, 0.01f);

    GetParam().switchOff(*ball);
    // Half a second of free fall is about 1.2 units, enough to take the ball from 0.18 well below
    // the bar.
    engine.RunFrames(30);
    EXPECT_LT(ball->Position().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, LayerSwitchTest,
                         ::testing::Values(LayerSwitchCase{"MatrixSwitchedOff",
                                                           [](SceneObject&) {
                                                               PhysicsLayers::SetCollision(8, 9, false);
                                                           }},
                                           LayerSwitchCase{"BallMovedToALayerThatIgnoresTheBar",
                                                           [](SceneObject& ball) { ball.SetLayer(10); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// An unknown layer name gives a number that has no row in the collision table. The ball must still
// land on the bar as one on the default layer would, and the log must say that the number was out
// of range.
TEST_F(PhysicsContactsTest, LayerOutsideTheTableIsTreatedAsDefaultWithALogLine) {
    LogCapture capture;
    MakeBar({0.0f, 0.0f});
    SceneObject* ball = MakeBall({0.0f, 0.5f});
    ball->SetLayer(PhysicsLayers::NameToLayer("NoSuchLayer"));  // -1
    engine.RunFrames(90);
    EXPECT_NEAR(ball->Position().y, 0.18f, 0.01f);
    EXPECT_TRUE(Log::Contains("outside 0..31"));
}

// Single steps are used instead of frames so that the test can stop right after the step that made
// the contact and look at the very next one. StepOnce delivers the hooks itself, which is why the
// loop can watch the bar's log.
TEST_F(PhysicsContactsTest, VelocityAssignedInACollisionHookIsTheVelocityTheBallLeavesWith) {
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    SceneObject* ball = MakeGameBall({0.2f, 0.6f});
    Events(bar)->onCollision = [](const Collision2D& collision) {
        ASSERT_NE(collision.rigidbody, nullptr);
        collision.rigidbody->SetVelocity({2.0f, 7.0f});
    };
    auto* body = ball->GetComponent<RigidBody2D>();
    while (Events(bar)->collisions.empty()) {
        // The fall of 0.42 takes about 0.3 seconds, so 120 steps are plenty. If the contact never
        // came, this would end the test instead of letting it loop for ever.
        ASSERT_LT(physics->StepCount(), 120);
        physics->StepOnce();
    }
    const Vec2 atHit = Position2(ball);

    physics->StepOnce();  // the first step after the hook: only gravity acts on the new velocity
    // The hook's velocity must replace whatever the landing left: 2 to the right, unchanged by
    // friction, and 7 - 0.1635, about 6.84, upwards. In that step the ball moves 2 / 60, about
    // 0.033, to the right.
    EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, 7.0f - 9.81f / 60.0f, 1e-3f);
    EXPECT_NEAR(Position2(ball).x - atHit.x, 2.0f / 60.0f, 1e-3f);
    engine.RunFrames(10);
    EXPECT_GT(ball->Position().y, atHit.y + 0.5f);
    EXPECT_EQ(Events(bar)->collisions.size(), 1u);
}

// The destroyed ball is still in the world during the step and does touch the bar. Delivery
// therefore has to leave out a party that is already marked for destruction, and the bar must not
// be told of it either: its only entry is for the ball that stays.
TEST_F(PhysicsContactsTest, ObjectDestroyedInTheFrameOfItsContactHearsNothing) {
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    ContactLog* barEvents = Events(bar);
    // Both already touch the bar's top: their contacts begin in the first step.
    SceneObject* doomed = MakeBall({-0.5f, 0.17f}, 0.08f, "Doomed");
    // The ball's lowest point is 0.17 - 0.08 = 0.09, which is 0.01 inside the bar.
    SceneObject* kept = MakeBall({0.5f, 0.17f}, 0.08f, "Kept");
    int doomedHeard = 0;
    Events(doomed)->onCollision = [&doomedHeard](const Collision2D&) { ++doomedHeard; };
    Destroy(doomed);  // queued: it goes at the end of the next frame, after that frame's steps

    engine.RunFrames(1);
    EXPECT_EQ(doomedHeard, 0);
    ASSERT_EQ(barEvents->collisions.size(), 1u);
    EXPECT_EQ(barEvents->collisions[0].object.Get(), kept);

    engine.RunFrames(30);
    EXPECT_EQ(barEvents->collisions.size(), 1u);
    EXPECT_EQ(physics->World().GetBodyCount(), 2);  // the bar's and the kept ball's
}

// Equal heights make both contacts begin in one step, so the second is already waiting when the
// first hook runs. Whether a party still lives has to be checked just before its turn, not when
// the contacts are gathered. The counts hold whichever ball comes first.
TEST_F(PhysicsContactsTest, BallDestroyedByAnEarlierHookOfTheSameStepIsSkipped) {
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    ContactLog* barEvents = Events(bar);
    SceneObject* left = MakeBall({-0.5f, 0.6f}, 0.08f, "Left");
    SceneObject* right = MakeBall({0.5f, 0.6f}, 0.08f, "Right");
    int ballEvents = 0;
    // Both land in the same step; whichever hears first destroys the other.
    Events(left)->onCollision = [&](const Collision2D&) {
        ++ballEvents;
        Destroy(right);
    };
    Events(right)->onCollision = [&](const Collision2D&) {
        ++ballEvents;
        Destroy(left);
    };

    engine.RunFrames(60);

    EXPECT_EQ(ballEvents, 1);
    EXPECT_EQ(barEvents->collisions.size(), 1u);
    EXPECT_EQ(physics->World().GetBodyCount(), 2);  // the bar's and the survivor's
}

// Here the destruction falls between the two calls for a single contact, so the second party has
// to be checked again after the first one's hook. The shared counter and the single body left make
// the test hold for either order.
TEST_F(PhysicsContactsTest, PartyDestroyedByTheOtherPartysHookHearsNothing) {
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    SceneObject* ball = MakeBall({0.0f, 0.4f});
    int heard = 0;
    // Whichever party hears first destroys the other.
    Events(bar)->onCollision = [&](const Collision2D&) {
        ++heard;
        Destroy(ball);
    };
    Events(ball)->onCollision = [&](const Collision2D&) {
        ++heard;
        Destroy(bar);
    };
    engine.RunFrames(60);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(physics->World().GetBodyCount(), 1);
}

// An exception in one hook must not break off the delivery. The bar gets its entry whether it is
// told before or after the ball, and the exception's text ends up in the log.
TEST_F(PhysicsContactsTest, HookThatThrowsIsLoggedAndTheOtherPartyStillHears) {
    LogCapture capture;
    ContactLog* barEvents = Events(MakeBar({0.0f, 0.0f}));
    SceneObject* ball = MakeBall({0.0f, 0.4f});
    Events(ball)->onCollision = [](const Collision2D&) { throw std::runtime_error("boom"); };
    engine.RunFrames(60);
    EXPECT_EQ(barEvents->collisions.size(), 1u);
    EXPECT_TRUE(Log::Contains("boom"));
}

TEST_F(PhysicsContactsTest, BouncinessOfTheMaterialsDecidesTheRebound) {
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    SceneObject* dead = MakeBall({-0.5f, 1.0f}, 0.08f, "Dead");
    SceneObject* lively = MakeBall({0.5f, 1.0f}, 0.08f, "Lively");
    dead->GetComponent<Collider2D>()->SetMaterial(MakePhysicsMaterial("dead", 0.4f, 0.0f));
    lively->GetComponent<Collider2D>()->SetMaterial(MakePhysicsMaterial("bouncy", 0.4f, 0.9f));
    bar->GetComponent<Collider2D>()->SetMaterial(MakePhysicsMaterial("bar", 0.4f, 0.0f));
    EXPECT_FLOAT_EQ(lively->GetComponent<Collider2D>()->Material()->bounciness, 0.9f);

    // The balls land after about 25 frames at roughly 4 units/s. With max(0.9, 0) the lively one
    // leaves at about 3.6 and is still rising 15 frames later, near y = 0.8. With max(0, 0) the
    // dead one stays at 0.18.
    engine.RunFrames(40);  // both have landed: bounciness mixes as the larger of the two
    EXPECT_LT(dead->Position().y, 0.2f);
    EXPECT_GT(lively->Position().y, 0.3f);
    EXPECT_GT(lively->GetComponent<RigidBody2D>()->Velocity().y, 0.0f);
}

// A dampening surface takes the lower bounciness, whichever material is the bouncier; a change
// of the ball's material while it touches keeps that rule.
TEST_F(PhysicsContactsTest, ADampeningSurfaceTakesTheBounceOutOfALivelyBall) {
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    SceneObject* ball = MakeBall({0.0f, 1.0f}, 0.08f, "Lively");
    ball->GetComponent<Collider2D>()->SetMaterial(MakePhysicsMaterial("bouncy", 0.4f, 0.9f));
    bar->GetComponent<Collider2D>()->SetMaterial(MakeDampeningMaterial("slope", 0.4f, 0.0f));
    // The lower value wins: min(0.9, 0) is 0. The result must not depend on the order of the
    // arguments, since either collider may come first in a contact.
    EXPECT_FLOAT_EQ(Collider2D::ContactBounciness(*ball->GetComponent<Collider2D>(), *bar->GetComponent<Collider2D>()),
                    0.0f);
    EXPECT_FLOAT_EQ(Collider2D::ContactBounciness(*bar->GetComponent<Collider2D>(), *ball->GetComponent<Collider2D>()),
                    0.0f);

    engine.RunFrames(40);
    EXPECT_LT(ball->Position().y, 0.2f) << "no rebound";
    // Box2D stores the mixed bounciness in the contact when it is created, and its own rule takes
    // the larger value, which would be 1 here. A change of material during a contact must
    // therefore mix again by the dampening rule: min(1, 0) is still 0.
    ball->GetComponent<Collider2D>()->SetMaterial(MakePhysicsMaterial("bouncier", 0.4f, 1.0f));
    engine.RunFrames(20);
    EXPECT_LT(ball->Position().y, 0.2f) << "still none after the ball's material changed on the surface";
}

}  // namespace
}  // namespace platform::testing
