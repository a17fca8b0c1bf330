#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "platform/physics/internal/ContactRecorder.h"
#include "platform/physics/internal/PhysicsUnits.h"
#include "platform/physics/internal/TimeOfImpactSieve.h"
#include "platform/physics/internal/TunnellingJudge.h"

namespace platform::testing {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kRadius = 0.16f;  // a ball, physics units

// A raw world with the sieve as its listener and time of impact on in every step.
class TimeOfImpactSieveTest : public ::testing::Test {
protected:
    TimeOfImpactSieveTest() : recorder(units), sieve(recorder, judge), world({0.0f, -20.0f}) {
        world.SetContactListener(&sieve);
        world.SetContinuousPhysics(true);
    }
    b2Body* Ball(b2Vec2 position, b2BodyType type, b2Vec2 velocity = {0.0f, 0.0f}) {
        b2BodyDef definition;
        definition.type = type;
        definition.position = position;
        definition.linearVelocity = velocity;
        b2Body* body = world.CreateBody(&definition);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        body->CreateFixture(&circle, 1.0f);
        return body;
    }
    void Step() {
        sieve.BeginStep(true);
        world.Step(kStep, 8, 3);
        sieve.Restore();
    }
    bool AllContactsEnabled() {
        for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
            if (!contact->IsEnabled()) return false;
        }
        return true;
    }

    PhysicsUnits units{2.0f};
    ContactRecorder recorder;
    TunnellingJudge judge;
    TimeOfImpactSieve sieve;
    b2World world;
};

// A ball resting on a still ball is left out of the time-of-impact pass; one falling at a ball's
// width per step at another still ball is not, and stops on it instead of passing through.
TEST_F(TimeOfImpactSieveTest, RestingPairsAreLeftOutAndAFastBallStillStops) {
    Ball({0.0f, 0.0f}, b2_staticBody);
    b2Body* resting = Ball({0.0f, 2.0f * kRadius - 0.005f}, b2_dynamicBody);
    Ball({2.0f, 0.0f}, b2_staticBody);
    b2Body* fast = Ball({2.0f, 0.9f}, b2_dynamicBody, {0.0f, -60.0f});

    for (int i = 0; i < 30; ++i) {
        Step();
        ASSERT_TRUE(AllContactsEnabled()) << "switched back on after step " << i;
    }
    EXPECT_GT(sieve.SievedCount(), 20) << "the resting pair, step after step";
    EXPECT_GT(fast->GetPosition().y, kRadius) << "it stopped on the still ball";
    EXPECT_NEAR(resting->GetPosition().y, 2.0f * kRadius, 0.02f);
    EXPECT_NEAR(resting->GetPosition().x, 0.0f, 0.02f);
}

// A body that barely moves but turns fast swings its off-centre shape through what it touches:
// its pair stays in the pass.
TEST_F(TimeOfImpactSieveTest, KeepsThePairOfAShapeSwingingRoundItsBody) {
    Ball({0.0f, 0.0f}, b2_staticBody);
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    definition.position = {0.0f, 2.0f * kRadius - 0.005f + 0.6f};
    definition.angularVelocity = 30.0f;  // the shape's centre moves 0.3 a step, past 0.9 × 0.32
    b2Body* paddle = world.CreateBody(&definition);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    circle.m_p = {0.0f, -0.6f};
    paddle->CreateFixture(&circle, 1.0f);
    b2MassData mass{1.0f, {0.0f, 0.0f}, 1.0f};
    paddle->SetMassData(&mass);

    Step();
    EXPECT_EQ(sieve.SievedCount(), 0);
}

// A slow heavy ball knocks a light one at a thin wall a step away: the light ball leaves the
// contact fast enough to pass the wall, so this same step runs time of impact and it stops.
TEST_F(TimeOfImpactSieveTest, AContactThatMakesABodyFastSwitchesTheStepToContinuous) {
    world.SetGravity({0.0f, 0.0f});
    world.SetContinuousPhysics(false);
    b2BodyDef wallDefinition;
    wallDefinition.position = {1.0f, 0.0f};
    b2Body* wall = world.CreateBody(&wallDefinition);
    b2PolygonShape box;
    box.SetAsBox(0.1f, 2.0f);  // a ball passes its middle at 0.9 × 0.26 a step: 14 units/s
    wall->CreateFixture(&box, 0.0f);
    b2Body* light = Ball({1.0f - 0.1f - kRadius - 0.02f, 0.0f}, b2_dynamicBody);
    b2Body* heavy = Ball({light->GetPosition().x - 2.0f * kRadius + 0.002f, 0.0f}, b2_dynamicBody, {10.0f, 0.0f});
    heavy->GetFixtureList()->SetRestitution(1.0f);
    light->GetFixtureList()->SetRestitution(1.0f);
    heavy->GetFixtureList()->SetDensity(100.0f);
    heavy->ResetMassData();
    judge.SetStepSeconds(kStep);
    judge.Rescan(world);
    ASSERT_FALSE(judge.MayTunnel(*heavy, true));

    sieve.BeginStep(false);
    world.Step(kStep, 8, 3);
    sieve.Restore();

    EXPECT_TRUE(sieve.Continuous());
    EXPECT_EQ(sieve.SwitchedOnCount(), 1);
    EXPECT_LT(light->GetPosition().x, 1.0f) << "short of the wall's middle";
}

}  // namespace
}  // namespace platform::testing
