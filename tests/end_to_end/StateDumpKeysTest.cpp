// The state dump's keys for what the game shows but a script cannot otherwise see: each ball's
// colour and drawn size, the live particles, and the screens that are leaving.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/HexColor.h"
#include "app/StateDump.h"
#include "game/balls/Ball.h"
#include "game/balls/BallColors.h"
#include "game/balls/BallsManager.h"
#include "game/feedback/HitParticle.h"
#include "game/scene/GameScene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MainMenuGUI.h"
#include "game/screens/effects/GUICanvas.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/SceneObject.h"
#include "platform/window/HeadlessDriver.h"

namespace vellix {
namespace {

using nlohmann::json;

/// The whole game scene headless on a store in memory, with a renderer that moves the particles
/// and trails but draws nothing.
class StateDumpKeys : public ::testing::Test {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    // The store is swapped before Start, so nothing the scene reads or saves while it is being
    // built reaches stored preferences. Drawing is switched off after Start, because
    // RenderModule::Current() needs a running render module. The two seconds at the end give the
    // tests a field that already holds balls.
    void SetUp() override {
        platform::Prefs::Use(std::make_unique<platform::MemoryPrefsStore>());
        platform::EngineSetup setup;
        setup.buildScene = &GameScene::Build;
        setup.addSimulation = [](platform::Engine& engine) {
            engine.AddModule(std::make_unique<platform::PhysicsModule>());
            engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
        };
        driver_ = std::make_unique<platform::HeadlessDriver>(platform::HeadlessDriver::Settings{540, 960, true});
        driver_->Start(setup);
        platform::RenderModule::Current()->SetDrawing(false);
        driver_->RunSeconds(2.0);  // the starting batch is in the field
    }
    // The driver goes here, while runtime_ is still alive; the engine must not outlive the process
    // state it runs on.
    void TearDown() override { driver_.reset(); }
    // Searches the dump by id, not by position, and returns a copy of the entry. An id that is not
    // in the dump gives a null JSON value, which the caller can assert on.
    static json BallEntry(const json& dump, std::uint64_t id) {
        for (const json& ball : dump["balls"]) {
            if (ball["id"] == id) return ball;
        }
        return nullptr;
    }

    std::unique_ptr<platform::HeadlessDriver> driver_;
};

TEST_F(StateDumpKeys, EachBallShowsTheColourOfItsLevelAndItsDrawnSize) {
    const auto& balls = BallsManager::instance->ballsList;
    ASSERT_GE(balls.size(), 2u);
    // No frame runs between here and the last check, so the levels read from the live balls are
    // still those the dump was made from.
    Ball& grown = *balls[0];
    Ball& plain = *balls[1];
    grown.IncreaseLevel();
    grown.DoubleSize();
    const json dump = StateDump::Capture();
    for (const Ball* ball : {&grown, &plain}) {
        const json entry = BallEntry(dump, ball->id);
        ASSERT_FALSE(entry.is_null()) << ball->id;
        EXPECT_EQ(entry["color"], HexColor(BallColors::instance->getColorFromLevel(ball->level))) << ball->id;
    }
    EXPECT_NE(BallEntry(dump, grown.id)["color"], BallEntry(dump, plain.id)["color"]) << "levels apart";
    // The plain ball is expected at 0.4 * 0.08 = 0.032 and the doubled one at 0.4 * 0.3 = 0.12,
    // and 0.12 / 0.032 is the 3.75 in the message below. The comparison is in float because the
    // products are not exact.
    EXPECT_FLOAT_EQ(BallEntry(dump, plain.id)["scale"].get<float>(), 0.4f * 0.08f);
    EXPECT_FLOAT_EQ(BallEntry(dump, grown.id)["scale"].get<float>(), 0.4f * 0.3f) << "3.75 times larger";
}

TEST_F(StateDumpKeys, LiveParticlesAreCountedByColourUntilTheyFade) {
    // The extra parentheses keep the preprocessor from splitting the braced JSON at its commas
    // into several macro arguments. An empty field still has both keys, with an empty object, not
    // null, for the colours.
    EXPECT_EQ(StateDump::Capture()["particles"], (json{{"count", 0}, {"colors", json::object()}}));
    for (const platform::Rgba colour : {platform::Rgba{1, 0, 0, 1}, platform::Rgba{0, 0, 1, 1}}) {
        platform::SceneObject* burst = BallsManager::instance->HitParticle.Instantiate({0.0f, 0.0f, 0.0f});
        burst->GetComponent<HitParticle>()->CloneColor(colour);
    }
    // Both bursts live through one simulated frame before they are counted, so the counts are of
    // particles that the running engine holds.
    driver_->RunFrames(1);
    const json particles = StateDump::Capture()["particles"];
    // Two bursts of 14 particles each make 28, and the split by colour must add up to the same
    // total.
    EXPECT_EQ(particles["count"], 28);
    EXPECT_EQ(particles["colors"], (json{{"#ff0000", 14}, {"#0000ff", 14}}));
    driver_->RunSeconds(0.5);
    EXPECT_EQ(StateDump::Capture()["particles"]["count"], 0) << "faded after their lifetime";
}

TEST_F(StateDumpKeys, AScreenIsListedAsLeavingWhileItsExitEffectsPlay) {
    GUICanvas* menu = GUIManager::instance->mainMenuGUI->Owner().GetComponent<GUICanvas>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(StateDump::Capture()["leavingScreens"], json::array());
    // The wait is set by hand so that the two captures fall clearly on either side of it: one
    // frame is well inside 0.5 seconds, and the further 0.6 seconds are past it.
    menu->secondsToWaitBeforeDeactivating = 0.5f;
    menu->deactivateCanvas();
    driver_->RunFrames(1);
    const json leaving = StateDump::Capture();
    EXPECT_EQ(leaving["leavingScreens"], json::array({"MainMenuGUI"}));
    // Both iterators come from the one stored dump. Iterators from two separate captures would
    // belong to different arrays and could not be compared.
    EXPECT_NE(std::find(leaving["activeScreens"].begin(), leaving["activeScreens"].end(), "MainMenuGUI"),
              leaving["activeScreens"].end())
        << "still shown";
    driver_->RunSeconds(0.6);
    const json gone = StateDump::Capture();
    EXPECT_EQ(gone["leavingScreens"], json::array());
    EXPECT_EQ(std::find(gone["activeScreens"].begin(), gone["activeScreens"].end(), "MainMenuGUI"),
              gone["activeScreens"].end());
}

}  // namespace
}  // namespace vellix
