#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "app/SocialDump.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/scene/GameScene.h"
#include "game/screens/GameOverGUI.h"
#include "game/services/Leaderboard.h"
#include "game/services/NativeShare.h"
#include "game/services/SharePanel.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/ScoreTable.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/UrlOpener.h"
#include "platform/window/HeadlessDriver.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace vellix {
namespace {

namespace fs = std::filesystem;
using GameState = VellixGameManager::GameState;

/// The whole game, headless, with its files in a folder of its own.
class SocialScenario : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DeviceClock::SetFixed(1767225600);
        platform::Prefs::Use(std::make_unique<platform::MemoryPrefsStore>());
        platform::Prefs::Store().SetInt("TUTORIALSHOWN", 1);  // a player past the first-run tutorial
        platform::SettingsFile::Use(platform::SettingsFile(folder_ / "settings.json"));
        platform::SettingsFile::Shared().Set("player.name", "Tester");
        platform::ScoreTable::Use(platform::ScoreTable::Open(platform::ScoreTable::InDirectory(folder_)));
        platform::DataDirectory::Use(folder_);
        driver_ = std::make_unique<platform::HeadlessDriver>(platform::HeadlessDriver::Settings{540, 960, true});
        platform::EngineSetup setup;
        setup.buildScene = &GameScene::Build;
        setup.addSimulation = [](platform::Engine& engine) {
            engine.AddModule(std::make_unique<platform::PhysicsModule>());
            engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
        };
        driver_->Start(setup);
        // Frames are drawn only where a capture needs them.
        platform::RenderModule::Current()->SetDrawing(false);
    }
    void TearDown() override {
        SharePanel::Close();
        driver_.reset();
    }

    /// Runs frames until done says so, at most seconds of game time; false when it never did.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = platform::Engine::Current().UnscaledTime() + seconds;
        while (!done()) {
            if (platform::Engine::Current().UnscaledTime() > end) return false;
            driver_->RunFrames(1);
        }
        return true;
    }
    /// Clicks the button of that name as soon as it has settled (screens animate in first).
    bool ClickWhenShown(const std::string& name) {
        platform::LogCapture quiet;
        const bool settled = RunUntil(
            [&] {
                const platform::SceneObject* object = ScenarioRunner::FindClickable(name);
                return object && ScenarioRunner::Settled(*object);
            },
            20.0);
        const bool clicked = settled && ScenarioRunner::ClickObjectNamed(name);
        driver_->RunFrames(2);
        return clicked;
    }
    static bool GameOverShown() {
        const platform::SceneObject* screen = platform::Engine::Current().ActiveScene().Find("GameOverGUI");
        return screen && screen->ActiveInHierarchy();
    }
    static GameState State() { return VellixGameManager::instance->gameState; }
    /// One whole run from the menu, ended by the balls running out; its score.
    void PlayOneRun() {
        ASSERT_TRUE(ClickWhenShown("PlayButton"));
        ASSERT_EQ(State(), GameState::game);
        ASSERT_TRUE(RunUntil([] { return State() == GameState::gameover; }, 600.0))
            << platform::Engine::Current().UnscaledTime() << " " << static_cast<int>(State());
        ASSERT_TRUE(RunUntil([] { return GameOverShown(); }, 5.0));
    }

    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;
    testkit::ScratchFolder scratch_{"social-e2e"};
    const fs::path folder_ = scratch_.Path();
    testkit::ScopedEnvironment pictures_{"XDG_PICTURES_DIR", (folder_ / "Pictures").string()};
    std::unique_ptr<platform::HeadlessDriver> driver_;
};

// Three runs, each reported on its game over; the leaderboard screen lists them best first with
// the last run highlighted; a share then writes the screenshot and shows the panel.
TEST_F(SocialScenario, ThreeRunsOnTheBoardThenAShare) {
    for (int run = 0; run < 3; ++run) {
        PlayOneRun();
        if (run < 2) {
            ASSERT_TRUE(ClickWhenShown("PlayButton"));  // the game-over screen's: a fresh field
        }
    }
    ASSERT_TRUE(ClickWhenShown("LeaderboardButton"));
    const nlohmann::json board = SocialDump::Capture()["leaderboard"];
    EXPECT_EQ(board["shown"], true);
    const std::vector<std::int64_t> reports = board["reports"];
    ASSERT_EQ(reports.size(), 3u);
    std::vector<std::int64_t> expected = reports;
    std::stable_sort(expected.begin(), expected.end(), std::greater<>());
    ASSERT_EQ(board["entries"].size(), 3u);
    int highlighted = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const nlohmann::json& entry = board["entries"][i];
        EXPECT_EQ(entry["rank"], i + 1);
        EXPECT_EQ(entry["score"], expected[i]);
        EXPECT_EQ(entry["player"], "Tester");
        EXPECT_EQ(entry["date"].get<std::string>().size(), 10u);
        highlighted += entry["highlighted"].get<bool>() ? 1 : 0;
        const std::string row = "Row" + std::to_string(i + 1);
        auto* label =
            platform::Engine::Current().ActiveScene().Find("LeaderboardGUI")->FindChild("Frame")->FindChild(row);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->FindChild("Score")->GetComponent<platform::Text>()->GetText(), std::to_string(expected[i]));
    }
    EXPECT_EQ(highlighted, 1);
    ASSERT_TRUE(ClickWhenShown("CloseLeaderboardButton"));
    EXPECT_EQ(SocialDump::Capture()["leaderboard"]["shown"], false);

    platform::RenderModule::Current()->SetDrawing(true);
    ASSERT_TRUE(ClickWhenShown("ShareButton"));
    ASSERT_TRUE(RunUntil([] { return SharePanel::Showing(); }, 1.0));
    const nlohmann::json share = SocialDump::Capture()["share"];
    EXPECT_EQ(share["panelShown"], true);
    EXPECT_EQ(share["failure"], nullptr);
    const fs::path file = folder_ / "stackScreenshot.png";
    EXPECT_EQ(share["lastPath"], file.string());
    const auto written = platform::Png::Load(file.string());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, *NativeShare::Screenshot());
    ASSERT_TRUE(ClickWhenShown("CloseShareButton"));
    EXPECT_FALSE(SharePanel::Showing());
}

// A leaderboard that cannot store anything costs the player nothing: the game-over screen shows.
// The score table refuses the score, and the preference store refuses the count of finished runs
// with the error a full disk raises there.
TEST_F(SocialScenario, AFailingLeaderboardStillShowsTheGameOverScreen) {
    platform::ScoreTable::Shared().SetFailWrites(true);
    dynamic_cast<platform::MemoryPrefsStore&>(platform::Prefs::Store()).RefuseKey(Leaderboard::kFinishedRunsKey);
    ASSERT_TRUE(ClickWhenShown("PlayButton"));
    VellixGameManager::instance->GameOver(0.0f);
    ASSERT_TRUE(RunUntil([] { return GameOverShown(); }, 5.0));
    const nlohmann::json board = SocialDump::Capture()["leaderboard"];
    EXPECT_EQ(board["reports"].size(), 1u);
    EXPECT_TRUE(board["entries"].empty());
    EXPECT_TRUE(platform::Log::Contains("refused to store key 'FINISHEDRUNS'")) << "the write was tried and refused";
    ASSERT_TRUE(ClickWhenShown("LeaderboardButton"));
    EXPECT_EQ(SocialDump::Capture()["leaderboard"]["shown"], true);
    EXPECT_TRUE(ClickWhenShown("CloseLeaderboardButton"));
}

// A store that refuses the count of finished runs costs the score nothing: it is stored and
// highlighted on the leaderboard as ever.
TEST_F(SocialScenario, ARefusedRunCountKeepsTheScoreHighlighted) {
    ASSERT_TRUE(ClickWhenShown("PlayButton"));
    ScoreHandler::instance->score = 31;
    static_cast<platform::MemoryPrefsStore&>(platform::Prefs::Store()).SetFailWrites(true);
    VellixGameManager::instance->GameOver(0.0f);
    ASSERT_TRUE(RunUntil([] { return GameOverShown(); }, 5.0));
    const Leaderboard* board = Leaderboard::instance.Get();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->LastStoredId().has_value());
    EXPECT_EQ(board->BestScores().at(0).id, *board->LastStoredId());
    EXPECT_EQ(board->BestScores().at(0).score, 31);
}

}  // namespace
}  // namespace vellix
