#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <string>

#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/internal/TunnellingJudge.h"

namespace platform::testing {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kRadius = 0.16f;   // a ball, physics units
constexpr float kWallHalf = 0.1f;  // half the wall's thickness
// A ball moving more than 0.9 × (0.16 + 0.1) = 0.234 in a step could pass the wall: 14 units/s.

struct Case {
    const char* name;
    float speed;   // physics units / s, towards nothing in particular
    float spin;    // radians / s
    float offset;  // of the ball's circle from its body's centre
    bool collidesWithWall;
    float kinematicTravel;  // per step, of the fastest kinematic body
    bool mayTunnel;
};

class TunnellingJudgeTest : public ::testing::TestWithParam<Case> {
protected:
    TunnellingJudgeTest() : world({0.0f, 0.0f}) {
        b2BodyDef wallDefinition;
        b2Body* wall = world.CreateBody(&wallDefinition);
        b2PolygonShape box;
        box.SetAsBox(5.0f, kWallHalf);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.filter.groupIndex = 1;
        wall->CreateFixture(&fixture);
    }

    b2Body* Ball(const Case& c) {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position = {0.0f, 3.0f};
        definition.linearVelocity = {c.speed, 0.0f};
        definition.angularVelocity = c.spin;
        b2Body* body = world.CreateBody(&definition);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        circle.m_p = {c.offset, 0.0f};
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        fixture.filter.groupIndex = 2;
        body->CreateFixture(&fixture);
        // The body's centre of mass stays at its origin, so an offset circle swings round it.
        b2MassData mass{1.0f, {0.0f, 0.0f}, 1.0f};
        body->SetMassData(&mass);
        return body;
    }

    /// This test's process state, the layer table with it.
    platform::Runtime runtime;
    b2World world;
};

TEST_P(TunnellingJudgeTest, CountsTravelSwingAndMovingStillBodiesAgainstWhatItCollidesWith) {
    const Case& c = GetParam();
    if (!c.collidesWithWall) PhysicsLayers::SetCollision(1, 2, false);
    b2Body* ball = Ball(c);
    TunnellingJudge judge;
    judge.SetStepSeconds(kStep);
    judge.Rescan(world);
    judge.SetKinematicTravel(c.kinematicTravel);
    EXPECT_EQ(judge.MayTunnel(*ball, false), c.mayTunnel);
}

INSTANTIATE_TEST_SUITE_P(Cases, TunnellingJudgeTest,
                         ::testing::Values(Case{"AtRest", 0.0f, 0.0f, 0.0f, true, 0.0f, false},
                                           Case{"Slow", 13.0f, 0.0f, 0.0f, true, 0.0f, false},
                                           Case{"Fast", 15.0f, 0.0f, 0.0f, true, 0.0f, true},
                                           Case{"FastPastALayerItIgnores", 15.0f, 0.0f, 0.0f, false, 0.0f, false},
                                           Case{"SpinningAboutItsCentre", 0.0f, 60.0f, 0.0f, true, 0.0f, false},
                                           Case{"SpinningOffCentre", 0.0f, 30.0f, 0.6f, true, 0.0f, true},
                                           Case{"SlowSpinningOffCentre", 0.0f, 20.0f, 0.6f, true, 0.0f, false},
                                           Case{"SlowTowardsAMovingStillBody", 10.0f, 0.0f, 0.0f, true, 0.1f, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A fixture built after the scan makes the allowance smaller and says so.
TEST(TunnellingJudge, LearnsAThinnerShapeBuiltAfterItsScan) {
    b2World world({0.0f, 0.0f});
    TunnellingJudge judge;
    judge.SetStepSeconds(kStep);
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    definition.linearVelocity = {15.0f, 0.0f};
    b2Body* ball = world.CreateBody(&definition);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    ball->CreateFixture(&circle, 1.0f);
    judge.Rescan(world);
    EXPECT_FALSE(judge.MayTunnel(*ball, false)) << "nothing still to pass through";

    b2BodyDef wallDefinition;
    b2Body* wall = world.CreateBody(&wallDefinition);
    b2PolygonShape box;
    box.SetAsBox(5.0f, kWallHalf);
    EXPECT_TRUE(judge.Learn(*wall->CreateFixture(&box, 0.0f)));
    EXPECT_TRUE(judge.MayTunnel(*ball, false));
    EXPECT_FALSE(judge.Learn(*wall->GetFixtureList())) << "nothing new";
}

}  // namespace
}  // namespace platform::testing
