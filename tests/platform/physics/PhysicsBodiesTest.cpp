/*
 * Checks that Box2D bodies and fixtures keep up with what code does to objects: scaling, moving,
 * freezing, deactivating, cloning, and adding or removing components. A test builds a small scene,
 * runs a known number of frames, then reads the outcome from the object's transform, from the
 * native body or fixture, or from both. Native lengths are in Box2D's own scale, so expected world
 * lengths are multiplied by the units factor. A ball of radius 0.08 on a bar whose top is at 0.1
 * rests at 0.18, the height several checks look for. Tests that depend on module settings or on
 * when the module joins build their own engine.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "PhysicsTestScene.h"
#include "platform/physics/internal/PhysicsUnits.h"

namespace platform::testing {
namespace {

using PhysicsBodiesTest = PhysicsTest;

// Gives null both for no fixture and for more than one, so a test that finds the result not null
// has also shown that no second fixture was left on the collider. The fixture belongs to Box2D's
// body, so the tests ask for it again after frames have run instead of keeping the pointer.
b2Fixture* OnlyFixture(const Collider2D& collider) {
    return collider.Fixtures().size() == 1 ? collider.Fixtures().front() : nullptr;
}

// Both balls are at x = 0, so the falling one has to cross the frozen circle, which reaches from
// -0.2 to 0.2. Sixty frames are one second of fall, about 4.9 units from y = 1, far past the limit
// of -1; a contact would have held it up or turned it aside.
TEST_F(PhysicsBodiesTest, SimulatedOffFreezesTheBodyAndSilencesItsContacts) {
    SceneObject* frozen = MakeBall({0.0f, 0.0f}, 0.2f, "Frozen");
    auto* frozenBody = frozen->GetComponent<RigidBody2D>();
    frozenBody->SetVelocity({1.0f, 3.0f});
    frozenBody->SetSimulated(false);
    SceneObject* falling = MakeBall({0.0f, 1.0f}, 0.08f, "Falling");  // falls straight through it

    engine.RunFrames(60);

    EXPECT_FLOAT_EQ(frozen->Position().x, 0.0f);
    EXPECT_FLOAT_EQ(frozen->Position().y, 0.0f);
    EXPECT_LT(falling->Position().y, -1.0f);
    EXPECT_TRUE(Events(frozen)->collisions.empty());
    EXPECT_TRUE(Events(falling)->collisions.empty());

    // The first step takes gravity off the velocity before it moves the ball: 3 - 9.81 / 60 is
    // about 2.84, so y still rises by about 0.047. If freezing had cleared the velocity, x would
    // stay at 0 and y would drop.
    frozenBody->SetSimulated(true);  // keeps the velocity it was given
    engine.RunFrames(1);
    EXPECT_GT(frozen->Position().x, 0.0f);
    EXPECT_GT(frozen->Position().y, 0.0f);
}

// Box2D works out a body's mass from the density and area of its fixtures, so a change of fixture
// can overwrite a mass set by code. Here the only collider is replaced by one of another size: the
// mass must still be 10, while the inertia has to follow the new radius.
TEST_F(PhysicsBodiesTest, MassStaysAsSetWhenTheColliderIsReplacedAtALargerScale) {
    SceneObject* ball = MakeGameBall({0.0f, 5.0f});
    SceneObject* graphics = ball->FindChild("BallGraphics");
    auto* body = ball->GetComponent<RigidBody2D>();
    auto* first = graphics->GetComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(first->Radius(), 2.5f);  // fitted to the 5 × 5 sprite
    engine.RunFrames(1);
    const float units = physics->Units().Factor();
    ASSERT_NE(OnlyFixture(*first), nullptr);
    EXPECT_NEAR(OnlyFixture(*first)->GetShape()->m_radius, 0.08f * units, 1e-5f);
    EXPECT_FLOAT_EQ(body->Native()->GetMass(), 10.0f);

    // Double size, as the game does it within one frame.
    graphics->SetLocalScale({0.3f, 0.3f, 0.3f});
    // Destroy only queues the removal, so for a while the old and the new collider are both on the
    // object. Two frames are run below so that the removal is over before the body is checked for
    // a single fixture.
    Destroy(first);
    auto* fresh = graphics->AddComponent<CircleCollider2D>();
    engine.RunFrames(2);

    ASSERT_EQ(body->Native()->GetFixtureList()->GetNext(), nullptr);  // the old one is gone
    ASSERT_NE(OnlyFixture(*fresh), nullptr);
    // The fitted radius 2.5 times the root's scale 0.4 times the child's 0.3 is 0.3 world units,
    // which the factor then turns into Box2D's scale.
    const float radius = 2.5f * 0.4f * 0.3f * units;
    EXPECT_NEAR(OnlyFixture(*fresh)->GetShape()->m_radius, radius, 1e-5f);
    EXPECT_FLOAT_EQ(body->Mass(), 10.0f);
    EXPECT_FLOAT_EQ(body->Native()->GetMass(), 10.0f);
    // A solid disc has an inertia of half its mass times its radius squared. A value left from the
    // old radius would fail here even though the mass is right.
    EXPECT_NEAR(body->Native()->GetInertia(), 0.5f * 10.0f * radius * radius, 1e-4f);
    EXPECT_EQ(fresh->Material(), nullptr);
}

// Only an ancestor's scale changes and nobody touches the collider, so the fixture's size has to
// come from the world scale. The radius goes from 0.08 to 0.16, and the mass must not grow with
// the fourfold area.
TEST_F(PhysicsBodiesTest, ColliderFollowsALaterScaleChangeOfItsObject) {
    SceneObject* ball = MakeGameBall({0.0f, 5.0f});
    auto* collider = ball->GetComponentInChildren<CircleCollider2D>();
    engine.RunFrames(1);
    ball->SetLocalScale({0.8f, 0.8f, 0.8f});  // the root doubles: the child's world size follows
    engine.RunFrames(1);
    ASSERT_NE(OnlyFixture(*collider), nullptr);
    EXPECT_NEAR(OnlyFixture(*collider)->GetShape()->m_radius, 0.16f * physics->Units().Factor(), 1e-5f);
    EXPECT_FLOAT_EQ(ball->GetComponent<RigidBody2D>()->Native()->GetMass(), 10.0f);
}

// A collider with no rigid body above it gets a static body of its own. Once the parent gains a
// rigid body, the fixture has to move over to it; left on the static body, the collider would not
// fall with the ball.
TEST_F(PhysicsBodiesTest, ColliderOnAChildAttachesToABodyAddedLater) {
    MakeBar({0.0f, 0.0f});
    SceneObject* ball = scene.CreateObject("Ball");
    ball->SetPosition({0.0f, 1.0f, 0.0f});
    SceneObject* graphics = scene.CreateObject("BallGraphics", ball);
    auto* collider = graphics->AddComponent<CircleCollider2D>();
    collider->SetRadius(0.08f);
    engine.RunFrames(5);
    EXPECT_EQ(collider->AttachedBody(), nullptr);  // static for now: nothing falls
    EXPECT_FLOAT_EQ(ball->Position().y, 1.0f);

    auto* body = ball->AddComponent<RigidBody2D>();
    // The fall of 0.82, from y = 1 to the resting height, takes about 0.41 seconds or 25 frames.
    // The remaining frames let the ball settle.
    engine.RunFrames(90);

    EXPECT_EQ(collider->AttachedBody(), body);
    ASSERT_NE(OnlyFixture(*collider), nullptr);
    EXPECT_EQ(OnlyFixture(*collider)->GetBody(), body->Native());
    EXPECT_EQ(physics->World().GetBodyCount(), 2);  // the collider's own static body is gone
    EXPECT_NEAR(ball->Position().y, 0.18f, 0.01f);  // fell with its child and landed
    EXPECT_NEAR(graphics->Position().y, 0.18f, 0.01f);
    EXPECT_EQ(Events(ball)->collisions.size(), 0u);  // the log was added after the landing
}

// Normally the body drives the transform. Here code writes the transform instead, and the next
// frame must carry the new pose into Box2D rather than write the old one back over it. That holds
// for the static bar as much as for the ball.
TEST_F(PhysicsBodiesTest, MovingTheTransformByCodeMovesTheBody) {
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    SceneObject* ball = MakeBall({0.0f, 0.5f});
    auto* body = ball->GetComponent<RigidBody2D>();
    engine.RunFrames(60);
    ASSERT_NEAR(ball->Position().y, 0.18f, 0.01f);

    bar->SetPosition({3.0f, 0.0f, 0.0f});  // a static collider moved by code
    ball->SetPosition({3.0f, 1.0f, 0.0f});
    ball->SetRotation(90.0f);
    engine.RunFrames(1);
    EXPECT_NEAR(body->Native()->GetPosition().x, 3.0f * physics->Units().Factor(), 1e-4f);
    // Transforms turn in degrees and Box2D in radians, so 90 becomes pi / 2. The ball is still in
    // the air after this one frame, so no contact has had a chance to spin it.
    EXPECT_NEAR(body->Native()->GetAngle(), b2_pi / 2.0f, 1e-3f);
    engine.RunFrames(60);
    EXPECT_NEAR(ball->Position().x, 3.0f, 0.01f);
    EXPECT_NEAR(ball->Position().y, 0.18f, 0.01f);  // landed on the moved bar
}

// Box2D stops simulating a body that has been still for about half a second. A sleeping ball would
// hang in the air when its support goes, so moving the bar has to wake it. The 180 frames are
// three seconds, ample for the short fall of 0.12, the settling and the sleep.
TEST_F(PhysicsBodiesTest, SleepingBallFallsWhenTheBarUnderItIsMovedAway) {
    SceneObject* bar = MakeBar({0.0f, 0.0f});
    SceneObject* ball = MakeBall({0.0f, 0.3f});
    engine.RunFrames(180);
    ASSERT_FALSE(ball->GetComponent<RigidBody2D>()->Native()->IsAwake());
    bar->SetPosition({5.0f, 0.0f, 0.0f});
    engine.RunFrames(30);
    EXPECT_LT(ball->Position().y, 0.0f);
}

// Ten placements of 0.1 end at x = 1. After the release the ball must start from there with just
// the velocity set then, with nothing added by gravity or by the walk while the simulation was
// off.
TEST_F(PhysicsBodiesTest, BodyWalkedByCodeThenReleasedLeavesFromWhereItWasPut) {
    SceneObject* ball = MakeGameBall({0.0f, 0.0f});
    auto* body = ball->GetComponent<RigidBody2D>();
    body->SetSimulated(false);
    for (int frame = 1; frame <= 10; ++frame) {  // the return walk: placed every frame
        ball->SetPosition({0.1f * frame, 0.0f, 0.0f});
        engine.RunFrames(1);
    }
    body->SetSimulated(true);
    body->SetVelocity({-3.0f, 2.5f});
    engine.RunFrames(1);
    // One step moves the ball 3 / 60 = 0.05 to the left, to x = 0.95. One step of gravity brings
    // the upward speed from 2.5 to about 2.3365.
    EXPECT_NEAR(ball->Position().x, 1.0f - 3.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().x, -3.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, 2.5f - 9.81f / 60.0f, 1e-3f);
}

// One row of the step count table; a step is 1/60 of a second of scaled time. At half speed 30
// frames bring 30 / 120 = 0.25 seconds, or 15 steps, and a frame of 1/30 brings two. A frame of
// 1/3 would need 20 steps, but the 16 expected over two such frames allow eight each.
struct StepCase {
    const char* name;
    float timeScale;
    float frameSeconds;
    int frames;
    long long expectedSteps;
};

class PhysicsStepTest : public PhysicsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsStepTest, FixedStepsFollowScaledTime) {
    SceneObject* ball = MakeBall({0.0f, 1.0f});
    engine.SetTimeScale(GetParam().timeScale);
    for (int i = 0; i < GetParam().frames; ++i) engine.RunFrame(GetParam().frameSeconds);
    EXPECT_EQ(physics->StepCount(), GetParam().expectedSteps);
    if (GetParam().expectedSteps == 0) {
        EXPECT_FLOAT_EQ(ball->Position().y, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsStepTest,
                         ::testing::Values(StepCase{"PausedRunsNoSteps", 0.0f, 1.0f / 60.0f, 30, 0},
                                           StepCase{"OnePerFrameAtSixty", 1.0f, 1.0f / 60.0f, 30, 30},
                                           StepCase{"HalfSpeedEveryOtherFrame", 0.5f, 1.0f / 60.0f, 30, 15},
                                           StepCase{"TwoPerThirtiethOfASecond", 1.0f, 1.0f / 30.0f, 10, 20},
                                           StepCase{"SlowFrameIsCapped", 1.0f, 1.0f / 3.0f, 2, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// Paused frames must not pile up as time owed. After 30 of them, one frame at normal speed runs
// exactly one step, not a burst to catch up.
TEST_F(PhysicsBodiesTest, PauseKeepsTheWorldStillAndResumesWhereItWas) {
    SceneObject* ball = MakeBall({0.0f, 1.0f});
    engine.RunFrames(10);
    const float y = ball->Position().y;
    const long long steps = physics->StepCount();
    engine.SetTimeScale(0.0f);
    engine.RunFrames(30);
    EXPECT_EQ(physics->StepCount(), steps);
    EXPECT_FLOAT_EQ(ball->Position().y, y);
    engine.SetTimeScale(1.0f);
    engine.RunFrames(1);
    EXPECT_EQ(physics->StepCount(), steps + 1);
    EXPECT_LT(ball->Position().y, y);
}

// A ball at 30 units/s moves 0.5 units a step, six radii: only time of impact stops it at a thin
// edge. A ball at rest needs none.
struct ContinuousCase {
    const char* name;
    ContinuousCollision continuous;
    bool stopsAtTheEdge;
};

class ContinuousCollisionTest : public ::testing::TestWithParam<ContinuousCase> {};

// The collision mode is part of the settings handed to the module when it is made, so each case
// builds its own engine instead of using the shared fixture.
TEST_P(ContinuousCollisionTest, FastBallAndThinEdge) {
    Runtime runtime;
    Engine engine;
    PhysicsSettings settings;
    settings.continuous = GetParam().continuous;
    auto* physics = engine.AddModule(std::make_unique<PhysicsModule>(settings));
    SceneObject* floor = engine.ActiveScene().CreateObject("Floor");
    floor->AddComponent<EdgeCollider2D>()->SetPoints({{-2.0f, 0.0f}, {2.0f, 0.0f}});
    SceneObject* ball = engine.ActiveScene().CreateObject("Ball");
    // From this height no step ends with the ball touching the edge: it goes from 0.77 to about
    // 0.27 and then to about -0.24, while touching needs it within 0.08 of 0. Looking only at the
    // ends of steps therefore misses the edge, as the Never case expects.
    ball->SetPosition({0.0f, 0.77f, 0.0f});
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.08f);
    ball->AddComponent<RigidBody2D>()->SetVelocity({0.0f, -30.0f});

    engine.RunFrames(30);
    EXPECT_EQ(ball->Position().y > 0.0f, GetParam().stopsAtTheEdge);
    // The counter checks below fit WhenFast alone: it must use continuous steps during the fast
    // fall, then add none in 30 frames at rest.
    if (GetParam().continuous != ContinuousCollision::WhenFast) return;

    EXPECT_GT(physics->ContinuousStepCount(), 0);
    engine.RunFrames(60);  // at rest on the edge
    const long long before = physics->ContinuousStepCount();
    engine.RunFrames(30);
    EXPECT_EQ(physics->ContinuousStepCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Physics, ContinuousCollisionTest,
                         ::testing::Values(ContinuousCase{"WhenFast", ContinuousCollision::WhenFast, true},
                                           ContinuousCase{"Always", ContinuousCollision::Always, true},
                                           ContinuousCase{"NeverLetsItThrough", ContinuousCollision::Never, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodiesTest, TemplatesMakeNoBodiesAndTheirClonesDo) {
    Scene::RegisterTemplate("PhysicsTestBall", [](SceneObject& root) {
        root.AddComponent<RigidBody2D>()->SetMass(10.0f);
        SceneObject* graphics = root.OwnerScene().CreateObject("BallGraphics", &root);
        graphics->AddComponent<CircleCollider2D>()->SetRadius(0.08f);
    });
    MakeBar({0.0f, 0.0f});
    SceneObject* stored = scene.TemplateRoot("PhysicsTestBall");
    ASSERT_NE(stored, nullptr);
    // A frame has to run before the check, so that physics has had its chance to give the stored
    // root a body.
    engine.RunFrames(1);
    EXPECT_EQ(stored->GetComponent<RigidBody2D>()->Native(), nullptr);
    EXPECT_EQ(physics->World().GetBodyCount(), 1);  // the bar's

    SceneObject* clone = ObjectTemplate::Load("PhysicsTestBall").Instantiate({0.0f, 0.6f, 0.0f});
    engine.RunFrames(90);
    EXPECT_EQ(physics->World().GetBodyCount(), 2);
    EXPECT_NE(clone->GetComponent<RigidBody2D>()->Native(), stored->GetComponent<RigidBody2D>()->Native());
    EXPECT_NEAR(clone->Position().y, 0.18f, 0.01f);
    EXPECT_FLOAT_EQ(clone->GetComponent<RigidBody2D>()->Native()->GetMass(), 10.0f);
}

// Deactivating removes the native body at once: no frame runs between the call and the checks. The
// component has to hold the velocity in the meantime. Ten inactive frames must neither lose it nor
// add gravity, so after the first active step it differs by just 9.81 / 60.
TEST_F(PhysicsBodiesTest, DeactivatedObjectLeavesTheWorldAndComesBack) {
    SceneObject* ball = MakeGameBall({0.0f, 1.0f});
    auto* body = ball->GetComponent<RigidBody2D>();
    engine.RunFrames(10);
    const Vec2 velocity = body->Velocity();
    ball->SetActive(false);
    EXPECT_EQ(body->Native(), nullptr);
    EXPECT_EQ(physics->World().GetBodyCount(), 0);
    engine.RunFrames(10);

    ball->SetActive(true);
    engine.RunFrames(1);
    ASSERT_NE(body->Native(), nullptr);
    EXPECT_EQ(physics->World().GetBodyCount(), 1);
    EXPECT_NEAR(body->Velocity().y, velocity.y - 9.81f / 60.0f, 1e-3f);
    EXPECT_NE(OnlyFixture(*ball->GetComponentInChildren<CircleCollider2D>()), nullptr);
}

TEST_F(PhysicsBodiesTest, RemovingTheBodyLeavesItsColliderStatic) {
    SceneObject* ball = MakeGameBall({0.0f, 1.0f});
    auto* collider = ball->GetComponentInChildren<CircleCollider2D>();
    engine.RunFrames(5);
    Destroy(ball->GetComponent<RigidBody2D>());
    // These frames complete the queued removal before y is read; from then on the ball must not
    // move at all. Its collider outlives the rigid body and goes onto a static body.
    engine.RunFrames(2);
    const float y = ball->Position().y;
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(ball->Position().y, y);
    ASSERT_NE(OnlyFixture(*collider), nullptr);
    EXPECT_EQ(OnlyFixture(*collider)->GetBody()->GetType(), b2_staticBody);
}

// These components are created with no physics module to register with, so the module has to find
// them when it joins. A count of one body shows that the collider shares the rigid body's instead
// of getting a static one.
TEST_F(PhysicsBodiesTest, ComponentsAddedBeforeThePhysicsModuleAreTakenIn) {
    Engine lateEngine;  // no physics yet
    SceneObject* ball = lateEngine.ActiveScene().CreateObject("Ball");
    ball->SetPosition({0.0f, 1.0f, 0.0f});
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.08f);
    ball->AddComponent<RigidBody2D>();
    auto* latePhysics = lateEngine.AddModule(std::make_unique<PhysicsModule>());
    lateEngine.RunFrames(10);
    EXPECT_EQ(latePhysics->World().GetBodyCount(), 1);
    EXPECT_LT(ball->Position().y, 1.0f);
}

}  // namespace
}  // namespace platform::testing

namespace platform {
namespace {

// Time of impact is needed only when a body could reach the middle of the thinnest still shape in
// one step: a 0.08-radius ball at 12 units/s (0.2 per step) must turn it on over a zero-thickness
// edge, but not when the only still shape is a box half a unit thick.
TEST(ContinuousCollisionThreshold, CountsTheThicknessOfTheThinnestStillShape) {
    struct Case {
        const char* name;
        bool thickFloor;
        bool expectContinuous;
    };
    // A step covers 12 / 60 = 0.2. That is more than the ball's radius, so it could get past the
    // edge between two steps. It is less than the 0.5 from the box's top to its middle, so
    // ordinary contacts can still push the ball back out.
    const Case cases[] = {{"thin edge", false, true}, {"thick box", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        Engine engine;
        PhysicsSettings settings;
        // Without gravity the ball keeps its speed of 12, so the two cases differ only in their
        // floor.
        settings.gravity = {0.0f, 0.0f};
        auto* physics = engine.AddModule(std::make_unique<PhysicsModule>(settings));
        SceneObject* floor = engine.ActiveScene().CreateObject("Floor");
        if (c.thickFloor) {
            // One unit high and centred at -0.5, the box has its top at y = 0, level with the edge
            // of the other case.
            floor->SetPosition({0.0f, -0.5f, 0.0f});
            floor->AddComponent<BoxCollider2D>()->SetSize({4.0f, 1.0f});
        } else {
            floor->AddComponent<EdgeCollider2D>()->SetPoints({{-2.0f, 0.0f}, {2.0f, 0.0f}});
        }
        SceneObject* ball = engine.ActiveScene().CreateObject("Ball");
        ball->SetPosition({0.0f, 3.0f, 0.0f});
        ball->AddComponent<CircleCollider2D>()->SetRadius(0.08f);
        ball->AddComponent<RigidBody2D>()->SetVelocity({0.0f, -12.0f});
        // Unhindered, 20 steps of 0.2 would take the ball from 3 to -1. It meets the floor around
        // the fifteenth, so ending above 0 shows that the floor held.
        engine.RunFrames(20);
        EXPECT_EQ(physics->ContinuousStepCount() > 0, c.expectContinuous);
        EXPECT_GT(ball->Position().y, 0.0f);  // it never passes through either way
    }
}

}  // namespace
}  // namespace platform
