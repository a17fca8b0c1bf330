#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/setup/EngineSetup.h"
#include "platform/window/HeadlessDriver.h"
#include "game/balls/Ball.h"
#include "game/balls/BallsManager.h"
#include "game/layout/FieldLayout.h"
#include "game/scene/GameScene.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"

namespace vellix::testing {
namespace {

using platform::Vec3;

/// The real field with its physics, the starting batch stopped, so that tests drop balls of their own.
class FieldReachTest : public ::testing::Test {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    void SetUp() override {
        platform::Prefs::Use(std::make_unique<platform::MemoryPrefsStore>());
        platform::EngineSetup setup;
        setup.buildScene = &GameScene::Build;
        setup.addSimulation = [](platform::Engine& engine) {
            engine.AddModule(std::make_unique<platform::PhysicsModule>());
        };
        driver_ = std::make_unique<platform::HeadlessDriver>(platform::HeadlessDriver::Settings{540, 960, false});
        driver_->Start(setup);
        driver_->RunFrames(1);
        BallsManager::instance->StopAllRoutines();
    }
    void TearDown() override { driver_.reset(); }

    /// Drops a flying ball at (x, y) with that velocity and returns its x where it first passes
    /// down the bar's face, or nothing when it never does within four seconds.
    std::optional<float> CrossingOfBarFace(float x, float y, float vx, float vy, bool doubleSize) {
        auto ball = Ball::Create(Vec3(x, y, 0.0f), 1, doubleSize, false);
        ball->Shot({vx, vy, 0.0f}, true, false);
        // A fired ball's collider comes on after a few frames: hold it where it was put till then.
        for (int frame = 0; frame < 60 && !ball->collider->Enabled(); ++frame) {
            driver_->RunFrames(1);
            ball->ballTransform->SetPosition(Vec3(x, y, 0.0f));
            ball->rigid->SetVelocity({vx, vy});
        }
        const float face = FieldLayout::kBarY + FieldLayout::kBarHeight * 0.5f;
        for (int frame = 0; frame < 240; ++frame) {
            driver_->RunFrames(1);
            const Vec3 at = ball->ballTransform->Position();
            if (at.y <= face) return at.x;
        }
        ADD_FAILURE() << "stuck at " << ball->ballTransform->Position().x << ", " << ball->ballTransform->Position().y;
        return std::nullopt;
    }

    std::unique_ptr<platform::HeadlessDriver> driver_;
};

// The bar's centre travels from -2 to 1 and is 0.36 wide at its narrowest; a ball that falls
// down the right side of the field, however it comes, reaches the bar's face where even that bar
// can take it (its right edge at 1.18, plus the ball's radius).
TEST_F(FieldReachTest, BallsFallingDownTheRightSideComeDownWithinTheBarsReach) {
    struct Drop {
        float x, y, vx, vy;
        bool doubleSize;
    };
    const Drop drops[] = {
        {2.68f, -1.72f, 0.0f, -1.0f, false},  // down the right wall, just under the return zone
        {2.2f, -1.7f, 0.0f, -9.0f, false},    // fast, as from high up
        {1.45f, -1.8f, 0.0f, -3.0f, false},   // just right of the bar's widest reach
        {1.3f, -2.2f, 1.5f, -2.0f, false},    // moving towards the wall
        {2.4f, -1.9f, 0.0f, -1.0f, true},     // a double-size ball
        {1.6f, -2.0f, 0.0f, -5.0f, true},
    };
    const float narrowestReach = 1.0f + FieldLayout::kBarWidth * 0.3f * 0.5f;
    for (const Drop& drop : drops) {
        const std::optional<float> crossing = CrossingOfBarFace(drop.x, drop.y, drop.vx, drop.vy, drop.doubleSize);
        ASSERT_TRUE(crossing.has_value()) << "dropped at " << drop.x << ", " << drop.y;
        EXPECT_LE(*crossing, narrowestReach + 0.08f) << "dropped at " << drop.x << ", " << drop.y;
        EXPECT_GE(*crossing, -2.0f) << "the slope rolled it into reach, not across the field";
    }
}

}  // namespace
}  // namespace vellix::testing
