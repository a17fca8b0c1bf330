#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "platform/physics/internal/ContactRecorder.h"
#include "platform/physics/internal/PhysicsUnits.h"
#include "platform/physics/internal/TimeOfImpactSieve.h"

namespace platform::testing {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kRadius = 0.16f;  // a ball, physics units

// A raw world with the sieve as its listener and time of impact on in every step.
class TimeOfImpactSieveTest : public ::testing::Test {
protected:
    TimeOfImpactSieveTest() : recorder(units), sieve(recorder), world({0.0f, -20.0f}) {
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

}  // namespace
}  // namespace platform::testing
