#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <array>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/PhysicsMaterial2D.h"

namespace platform::testing {
namespace {

// Balls in flight pass through each other and bounce off the field; resting balls pile.
constexpr int kField = 1;
constexpr int kFlying = 2;
constexpr int kResting = 3;
// Reference balls, each on a layer of its own that collides with itself: simulated with the field in
// the first world, and never with each other.
constexpr int kFirstSolid = 4;

class FieldOnlyBodiesTest : public PhysicsTest {
protected:
    FieldOnlyBodiesTest() {
        for (int a = 0; a < PhysicsLayers::kCount; ++a) {
            for (int b = 0; b < PhysicsLayers::kCount; ++b) PhysicsLayers::SetCollision(a, b, false);
        }
        for (int layer : {kFlying, kResting}) PhysicsLayers::SetCollision(layer, kField, true);
        PhysicsLayers::SetCollision(kResting, kResting, true);
        for (int layer = kFirstSolid; layer < kFirstSolid + kThrown; ++layer) {
            PhysicsLayers::SetCollision(layer, layer, true);
            PhysicsLayers::SetCollision(layer, kField, true);
        }
    }

    /// A box of walls with a floor, a kinematic bar sliding over the floor and a trigger zone, all on
    /// the field layer, shifted by `shift`.
    struct Field {
        SceneObject* floor;
        SceneObject* leftWall;
        SceneObject* zone;
        SceneObject* bar;
    };
    Field MakeField(Vec2 shift) {
        Field field{};
        field.floor = MakeBar(shift + Vec2{0.0f, -1.0f}, {4.0f, 0.4f}, "Floor");
        field.leftWall = MakeBar(shift + Vec2{-2.0f, 0.5f}, {0.4f, 3.0f}, "LeftWall");
        SceneObject* rightWall = MakeBar(shift + Vec2{2.0f, 0.5f}, {0.4f, 3.0f}, "RightWall");
        field.zone = MakeTrigger(shift + Vec2{0.8f, 0.0f}, {0.6f, 0.6f});
        field.bar = MakeBar(shift + Vec2{-1.5f, -0.6f}, {0.8f, 0.1f}, "SlidingBar");
        auto* body = field.bar->AddComponent<RigidBody2D>();
        body->SetType(BodyType::Kinematic);
        body->SetVelocity({0.9f, 0.0f});
        for (SceneObject* object : {field.floor, field.leftWall, rightWall, field.zone, field.bar})
            object->SetLayer(kField);
        return field;
    }

    static constexpr int kThrown = 6;

    /// Balls thrown in different directions, on `layer` or (with -1) each on its solid layer.
    std::vector<SceneObject*> Throw(Vec2 shift, int layer) {
        std::vector<SceneObject*> balls;
        for (int i = 0; i < kThrown; ++i) {
            SceneObject* ball =
                MakeBall(shift + Vec2{-1.5f + 0.6f * static_cast<float>(i), 0.2f * static_cast<float>(i)});
            ball->SetLayer(layer >= 0 ? layer : kFirstSolid + i);
            ball->GetComponent<RigidBody2D>()->SetVelocity(
                {(i % 2 ? 1.0f : -1.0f) * (0.5f + 0.4f * static_cast<float>(i)), 2.0f});
            balls.push_back(ball);
        }
        return balls;
    }

    int WorldCount() {
        int worlds = 0;
        physics->ForEachWorld([&worlds](b2World&) { ++worlds; });
        return worlds;
    }
};

TEST_F(FieldOnlyBodiesTest, FlyingBallsMoveAndTouchAsBallsOfTheFirstWorldDo) {
    // The same field twice: flying balls (simulated beside copies of it) and solid ones (beside it).
    const Vec2 apart{0.0f, 16.0f};
    const Field flyingField = MakeField({});
    const Field solidField = MakeField(apart);
    const std::vector<SceneObject*> flying = Throw({}, kFlying);
    const std::vector<SceneObject*> solid = Throw(apart, -1);
    for (SceneObject* ball : flying) Events(ball);
    for (SceneObject* ball : solid) Events(ball);

    const auto bothFields = [&](auto change) {
        change(flyingField, Vec2{});
        change(solidField, apart);
    };
    for (int frame = 0; frame < 180; ++frame) {
        if (frame == 40) {  // the copies take a new material, a moved wall and a resized trigger
            const PhysicsMaterialRef bouncy = MakePhysicsMaterial("Bouncy", 0.1f, 0.9f);
            bothFields([&](const Field& field, Vec2) { field.floor->GetComponent<Collider2D>()->SetMaterial(bouncy); });
        }
        if (frame == 70) {
            bothFields([](const Field& field, Vec2 shift) {
                field.leftWall->SetPosition({shift.x - 1.7f, shift.y + 0.5f, 0.0f});
                field.zone->GetComponent<BoxCollider2D>()->SetSize({1.0f, 1.0f});
            });
        }
        engine.RunFrames(1);
    }

    EXPECT_GE(WorldCount(), 2);
    for (std::size_t i = 0; i < flying.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Position2(flying[i]).x, Position2(solid[i]).x - apart.x, 2e-3f);
        EXPECT_NEAR(Position2(flying[i]).y, Position2(solid[i]).y - apart.y, 2e-3f);
        const ContactLog& flown = *Events(flying[i]);
        const ContactLog& reference = *Events(solid[i]);
        ASSERT_EQ(flown.collisions.size(), reference.collisions.size());
        EXPECT_EQ(flown.triggers.size(), reference.triggers.size());
        for (std::size_t hit = 0; hit < flown.collisions.size(); ++hit) {
            EXPECT_EQ(flown.collisions[hit].object->Name(), reference.collisions[hit].object->Name());
            // The sliding bar's contacts name its body, as in the first world.
            EXPECT_EQ(flown.collisions[hit].rigidbody.Get() != nullptr,
                      reference.collisions[hit].rigidbody.Get() != nullptr);
        }
    }
    int hits = 0;
    for (SceneObject* ball : solid) hits += static_cast<int>(Events(ball)->collisions.size());
    EXPECT_GT(hits, 12) << "the balls bounced about the field";
}

TEST_F(FieldOnlyBodiesTest, BallChangingLayerChangesWorldWithoutTouchingAnythingAgain) {
    MakeField({}).bar->GetComponent<RigidBody2D>()->SetVelocity({});  // kept clear of the ball
    SceneObject* ball = MakeBall({0.8f, -0.3f});                      // falls onto the floor inside the zone
    ball->SetLayer(kFlying);
    ContactLog* events = Events(ball);
    engine.RunFrames(90);
    ASSERT_EQ(events->collisions.size(), 1u);
    ASSERT_EQ(events->triggers.size(), 1u);
    const int firstWorldBodies = physics->World().GetBodyCount();

    ball->SetLayer(kResting);  // at rest: into the first world, still on the floor and in the zone
    engine.RunFrames(30);
    EXPECT_EQ(physics->World().GetBodyCount(), firstWorldBodies + 1);
    EXPECT_EQ(events->collisions.size(), 1u);
    EXPECT_EQ(events->triggers.size(), 1u);

    // It now meets its own kind: a resting ball dropped on it lands on it.
    SceneObject* other = MakeBall({0.8f, 0.3f}, 0.08f, "Other");
    other->SetLayer(kResting);
    engine.RunFrames(60);
    ASSERT_GE(events->collisions.size(), 2u);
    EXPECT_EQ(events->collisions[1].object.Get(), other);
    const std::size_t collisions = events->collisions.size();

    ball->SetLayer(kFlying);  // fired again, from where it lies
    engine.RunFrames(30);
    EXPECT_EQ(physics->World().GetBodyCount(), firstWorldBodies + 1);  // the other ball's
    EXPECT_EQ(events->collisions.size(), collisions);
    EXPECT_EQ(events->triggers.size(), 1u);
    EXPECT_NEAR(Position2(ball).y, -0.72f, 0.01f) << "still lying on the floor";
}

TEST_F(FieldOnlyBodiesTest, ADynamicBodyOnAFieldLayerBringsFlyingBallsBackToIt) {
    MakeField({});
    SceneObject* ball = MakeBall({-1.0f, 0.8f});
    ball->SetLayer(kFlying);
    engine.RunFrames(2);
    const int firstWorldBodies = physics->World().GetBodyCount();

    // A crate falling in the field: flying balls must meet it, so they share its world.
    PhysicsLayers::SetCollision(kField, kField, true);
    SceneObject* crate = MakeBar({-1.0f, 0.2f}, {0.4f, 0.2f}, "Crate");
    crate->AddComponent<RigidBody2D>()->SetMass(10.0f);
    crate->SetLayer(kField);
    ContactLog* events = Events(ball);
    engine.RunFrames(60);
    EXPECT_EQ(physics->World().GetBodyCount(), firstWorldBodies + 2);
    ASSERT_FALSE(events->collisions.empty());
    EXPECT_EQ(events->collisions[0].object.Get(), crate);

    crate->SetLayer(kResting);  // no longer in the flying balls' way: they may leave again
    engine.RunFrames(2);
    EXPECT_EQ(physics->World().GetBodyCount(), firstWorldBodies + 1);
}

TEST_F(FieldOnlyBodiesTest, ManyFlyingBallsShareSideWorldsThatGoWhenTheyLand) {
    MakeField({});
    // A pile of still balls that flying ones never meet: nothing of it is copied beside them.
    for (int i = 0; i < 40; ++i) {
        SceneObject* still = MakeBall({-1.5f + 0.08f * static_cast<float>(i), -0.7f}, 0.08f, "Still");
        still->SetLayer(kResting);
        still->GetComponent<RigidBody2D>()->SetType(BodyType::Static);
    }
    std::vector<SceneObject*> balls;
    const int count = 3 * PhysicsModule::kSideWorldBodies + 10;
    for (int i = 0; i < count; ++i) {
        SceneObject* ball =
            MakeBall({-1.7f + 0.01f * static_cast<float>(i % 300), 0.5f + 0.2f * static_cast<float>(i / 300)});
        ball->SetLayer(kFlying);
        balls.push_back(ball);
    }
    engine.RunFrames(2);
    EXPECT_EQ(WorldCount(), 1 + 4);
    int bodies = 0;
    physics->ForEachBody([&bodies](b2Body& body) { bodies += body.GetType() == b2_dynamicBody ? 1 : 0; });
    EXPECT_EQ(bodies, count) << "each ball once, in one world";
    int sideWorldBodies = 0;
    int world = 0;
    physics->ForEachWorld([&](b2World& each) {
        if (world++ == 1) sideWorldBodies = each.GetBodyCount();
    });
    EXPECT_EQ(sideWorldBodies, PhysicsModule::kSideWorldBodies + 5) << "its balls and the field's five bodies";

    for (SceneObject* ball : balls) ball->SetLayer(kResting);
    engine.RunFrames(2);
    EXPECT_EQ(WorldCount(), 2) << "the first side world is kept for the next flight";
}

TEST_F(FieldOnlyBodiesTest, SideWorldSizeSetsHowManyWorldsFlyingBallsFill) {
    MakeField({}).bar->GetComponent<RigidBody2D>()->SetVelocity({});  // kept clear of the balls
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 130; ++i) {
        SceneObject* ball = MakeBall({-1.0f + 0.02f * static_cast<float>(i), 0.5f});
        ball->SetLayer(kFlying);
        balls.push_back(ball);
    }
    struct Case {
        int perWorld;
        int worlds;
    };
    // Sizes changed while the balls fly: every ball is placed again; 0 keeps them in the first world.
    for (const Case& sized : {Case{50, 1 + 3}, Case{0, 1}, Case{200, 1 + 1}, Case{0, 1}}) {
        SCOPED_TRACE(sized.perWorld);
        physics->SetSideWorldBodies(sized.perWorld);
        engine.RunFrames(2);
        EXPECT_EQ(WorldCount(), sized.worlds);
        int flying = 0;
        physics->ForEachBody([&flying](b2Body& body) { flying += body.GetType() == b2_dynamicBody ? 1 : 0; });
        EXPECT_EQ(flying, 130) << "each ball once";
    }
    // In the first world they still pass through each other and land on the floor.
    engine.RunFrames(90);
    for (SceneObject* ball : balls) EXPECT_NEAR(Position2(ball).y, -0.72f, 0.01f) << ball->Name();
}

}  // namespace
}  // namespace platform::testing
