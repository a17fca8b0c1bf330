#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestScene.h"

namespace platform::testing {
namespace {

// A body's collider made in the same frame as the body is fast and a step short of a thin shape:
// the first step with that collider must not carry it through.
enum class Made { Spawned, Grown, ReenabledAfterLaunch, ReleasedAfterReturnWalk };
enum class Target { Bar, Wall };

struct Case {
    float speed;  // world units / s
    Target target;
    Made made;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    static const char* made[] = {"Spawned", "Grown", "ReenabledAfterLaunch", "ReleasedAfterReturnWalk"};
    return std::string(info.param.target == Target::Bar ? "Bar" : "Wall") + "At" +
           std::to_string(static_cast<int>(info.param.speed)) + made[static_cast<int>(info.param.made)];
}

constexpr float kGap = 0.01f;         // between the ball and the shape when its collider is made
constexpr float kBarSolid = 0.5f;     // the game's bar: 1.2 wide, its collider 0.5 deep
constexpr float kWallSolid = 1.0f;    // the game's side walls
constexpr float kGrownScale = 0.16f;  // the ball's graphics at double size (radius 0.16)

class TunnellingTest : public PhysicsTest, public ::testing::WithParamInterface<Case> {
protected:
    TunnellingTest() {
        // The bar is kinematic, as the game's; its top at y = 0. The wall's face at x = 0.
        SceneObject* bar = MakeBar({0.0f, -kBarSolid / 2.0f}, {1.2f, kBarSolid}, "Bar");
        bar->AddComponent<RigidBody2D>()->SetType(BodyType::Kinematic);
        MakeBar({kWallSolid / 2.0f, 10.0f}, {kWallSolid, 4.0f}, "Wall");
    }

    /// Where the ball's centre must be to sit kGap from the target, and the way it moves.
    Vec2 Start(float radius) const {
        return GetParam().target == Target::Bar ? Vec2{0.0f, radius + kGap} : Vec2{-radius - kGap, 10.0f};
    }
    Vec2 Velocity() const {
        const float speed = GetParam().speed;
        return GetParam().target == Target::Bar ? Vec2{0.0f, -speed} : Vec2{speed, 0.0f};
    }
    /// True when the ball's centre ended past the middle of the target.
    bool PassedThrough(const SceneObject* ball) const {
        return GetParam().target == Target::Bar ? ball->Position().y < -kBarSolid / 2.0f
                                                : ball->Position().x > kWallSolid / 2.0f;
    }
    static void Place(SceneObject* ball, Vec2 at) { ball->SetPosition({at.x, at.y, 0.0f}); }
    static Collider2D* ColliderOf(SceneObject* ball) {
        return ball->FindChild("BallGraphics")->GetComponent<Collider2D>();
    }

    /// A ball built in this frame with its velocity, the way a fast ball is spawned.
    SceneObject* Spawn() {
        SceneObject* ball = MakeGameBall(Start(0.08f));
        ball->GetComponent<RigidBody2D>()->SetVelocity(Velocity());
        return ball;
    }
    /// A ball that grows in flight: its collider is replaced by one fitted to the larger drawing.
    SceneObject* Grow() {
        SceneObject* ball = MakeGameBall({-5.0f, 5.0f});
        engine.RunFrames(1);
        SceneObject* graphics = ball->FindChild("BallGraphics");
        graphics->SetLocalScale({kGrownScale, kGrownScale, kGrownScale});
        Destroy(graphics->GetComponent<Collider2D>());
        graphics->AddComponent<CircleCollider2D>();
        Place(ball, Start(0.16f));
        ball->GetComponent<RigidBody2D>()->SetVelocity(Velocity());
        return ball;
    }
    /// A ball fired with its collider off, which comes back on in flight.
    SceneObject* Reenable() {
        SceneObject* ball = MakeGameBall({-5.0f, 5.0f});
        engine.RunFrames(1);
        ColliderOf(ball)->SetEnabled(false);
        ball->GetComponent<RigidBody2D>()->SetVelocity(Velocity());
        engine.RunFrames(1);
        Place(ball, Start(0.08f));
        ColliderOf(ball)->SetEnabled(true);
        return ball;
    }
    /// A ball carried along the return path (not simulated, no collider), then released fast.
    SceneObject* Release() {
        SceneObject* ball = MakeGameBall({-5.0f, 5.0f});
        engine.RunFrames(1);
        auto* body = ball->GetComponent<RigidBody2D>();
        body->SetSimulated(false);
        ColliderOf(ball)->SetEnabled(false);
        engine.RunFrames(1);
        Place(ball, Start(0.08f));
        body->SetSimulated(true);
        body->SetVelocity(Velocity());
        ColliderOf(ball)->SetEnabled(true);
        return ball;
    }
    SceneObject* MakeFastBall() {
        switch (GetParam().made) {
            case Made::Spawned: return Spawn();
            case Made::Grown: return Grow();
            case Made::ReenabledAfterLaunch: return Reenable();
            case Made::ReleasedAfterReturnWalk: break;
        }
        return Release();
    }
};

TEST_P(TunnellingTest, TheFirstStepWithTheColliderDoesNotPassThrough) {
    SceneObject* ball = MakeFastBall();
    for (int frame = 0; frame < 10; ++frame) {
        engine.RunFrames(1);
        ASSERT_FALSE(PassedThrough(ball))
            << "after frame " << frame << " at " << ball->Position().x << ", " << ball->Position().y;
    }
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (float speed : {20.0f, 30.0f, 45.0f, 59.0f}) {
        for (Target target : {Target::Bar, Target::Wall}) {
            for (Made made : {Made::Spawned, Made::Grown, Made::ReenabledAfterLaunch, Made::ReleasedAfterReturnWalk}) {
                cases.push_back({speed, target, made});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SpeedsTargetsAndColliders, TunnellingTest, ::testing::ValuesIn(AllCases()), Name);

}  // namespace
}  // namespace platform::testing
