#include <cstdlib>
#include <memory>
#include <string>

#include "app/OnlineBoardDump.h"
#include "app/ScenarioRunner.h"
#include "board/BoardStore.h"
#include "board/VerificationStore.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/scene/GameScene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/LeaderboardGUI.h"
#include "game/screens/SettingsGUI.h"
#include "game/services/OnlineBoard.h"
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
#include "platform/scene/SceneObject.h"
#include "platform/replay/ReplayFile.h"
#include "platform/services/ReplayWatcher.h"
#include "platform/services/ScoreTable.h"
#include "platform/services/SettingsFile.h"
#include "platform/ui/Text.h"
#include "platform/window/HeadlessDriver.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/RecordedRuns.h"

namespace board::testing {
namespace {

using vellix::OnlineBoard;
using vellix::VellixGameManager;

/// The whole game, headless, with its files in a temporary folder, reporting to the board at
/// boardUrl (none when empty); a Redis for the board the test may start.
class GameWithBoard : public ::testing::Test {
protected:
    void TearDown() override {
        driver_.reset();
        OnlineBoard::Stop();
    }

    void StartGame(const std::string& boardUrl) {
        const auto folder = directory_.Path() / "game";
        std::filesystem::create_directories(folder);
        platform::Prefs::Use(std::make_unique<platform::MemoryPrefsStore>());
        platform::Prefs::Store().SetInt("TUTORIALSHOWN", 1);
        platform::SettingsFile::Use(platform::SettingsFile(folder / "settings.json"));
        platform::SettingsFile::Shared().Set("player.name", "Tester");
        if (!boardUrl.empty()) platform::SettingsFile::Shared().Set("leaderboard.boardUrl", boardUrl);
        platform::ScoreTable::Use(platform::ScoreTable::Open(platform::ScoreTable::InDirectory(folder)));
        platform::DataDirectory::Use(folder);
        platform::BoardClientOptions quick;
        quick.firstRetry = std::chrono::milliseconds(50);
        quick.longestRetry = std::chrono::milliseconds(200);
        quick.timeout = std::chrono::milliseconds(1000);
        OnlineBoard::Start(folder, quick);  // as the app does before the scene is built
        driver_ = std::make_unique<platform::HeadlessDriver>(platform::HeadlessDriver::Settings{540, 960, false});
        platform::EngineSetup setup;
        setup.buildScene = &vellix::GameScene::Build;
        setup.addSimulation = [](platform::Engine& engine) {
            engine.AddModule(std::make_unique<platform::PhysicsModule>());
            engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
        };
        driver_->Start(setup);
    }

    /// Runs frames (and so drains the post queue) until condition holds, within seconds of wall time.
    bool Framing(const std::function<bool()>& condition) {
        return Eventually([&] {
            driver_->RunFrames(1);
            return condition();
        });
    }
    bool ClickWhenShown(const std::string& name) {
        const bool clicked = Framing([&] {
                                 const platform::SceneObject* object = vellix::ScenarioRunner::FindClickable(name);
                                 return object && vellix::ScenarioRunner::Settled(*object);
                             }) &&
                             vellix::ScenarioRunner::ClickObjectNamed(name);
        driver_->RunFrames(2);
        return clicked;
    }

    /// A run from the menu that lasts a few game seconds and ends with score.
    void PlayRunScoring(long long score) {
        ASSERT_TRUE(ClickWhenShown("PlayButton"));
        driver_->RunFrames(180);
        vellix::ScoreHandler::instance->score = static_cast<int>(score);
        VellixGameManager::instance->GameOver(0.0f);
        ASSERT_TRUE(ClickWhenShown("LeaderboardButton"));
    }

    static platform::SceneObject* Online() {
        return platform::Engine::Current()
            .ActiveScene()
            .Find("LeaderboardGUI")
            ->FindChild("Frame")
            ->FindChild("Online");
    }
    static std::string TextOf(const std::string& path) {
        platform::SceneObject* object = Online();
        std::size_t start = 0;
        while (object) {
            const std::size_t slash = path.find('/', start);
            object = object->FindChild(path.substr(start, slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        const platform::Text* text = object ? object->GetComponent<platform::Text>() : nullptr;
        return text && object->ActiveInHierarchy() ? text->GetText() : "";
    }
    static nlohmann::json Dump() { return vellix::OnlineBoardDump::Capture()["onlineBoard"]; }

    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;
    ScratchFolder directory_;
    std::unique_ptr<platform::HeadlessDriver> driver_;
};

// Game over with the board down: the score waits; once the board is up it arrives once, and the
// leaderboard screen shows it in the global top list with the player's rank.
TEST_F(GameWithBoard, AScoreMadeOfflineArrivesOnceAndShowsOnTheScreen) {
    platform::LogCapture quiet;
    std::string why;
    RedisProcess redis(directory_.Path() / "redis");
    ASSERT_TRUE(redis.Start(why)) << why;
    RedisPool pool("127.0.0.1", redis.Port(), std::chrono::seconds(2));
    BoardStore store(pool);
    BoardConfig config = ConfigFor(redis.Port());
    config.port = RedisProcess::FreePort();
    StartGame("http://127.0.0.1:" + std::to_string(config.port));

    PlayRunScoring(321);
    ASSERT_TRUE(Framing([] { return TextOf("OnlineStatusText") == vellix::LeaderboardGUI::kUnreachableText; }));
    EXPECT_EQ(Dump()["pending"], 1);
    EXPECT_EQ(Dump()["reachable"], false);
    EXPECT_TRUE(Dump()["lastTop"].is_null());

    BoardServer server(config);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(Framing([] { return Dump()["pending"] == 0; }));
    EXPECT_EQ(store.Accepted("classic", "all"), 1);

    // Opening the screen again asks the board afresh.
    ASSERT_TRUE(ClickWhenShown("CloseLeaderboardButton"));
    ASSERT_TRUE(ClickWhenShown("LeaderboardButton"));
    ASSERT_TRUE(Framing([] { return !TextOf("OnlineRankText").empty(); }));
    ASSERT_TRUE(Framing([] { return TextOf("OnlineRow1/Score") == "321"; }));
    EXPECT_EQ(TextOf("OnlineRow1/Name"), "Tester");
    EXPECT_EQ(TextOf("OnlineRow1/Rank"), "1");
    EXPECT_EQ(TextOf("OnlineRow2/Score"), "");
    EXPECT_EQ(TextOf("OnlineStatusText"), "");
    EXPECT_EQ(TextOf("OnlineRankText"), "Your online rank: 1  (321)");
    const nlohmann::json dump = Dump();
    EXPECT_EQ(dump["reachable"], true);
    ASSERT_EQ(dump["lastTop"].size(), 1u);
    EXPECT_EQ(dump["lastTop"][0]["self"], true);
    EXPECT_EQ(dump["rank"]["rank"], 1);
    EXPECT_EQ(store.Accepted("classic", "all"), 1);
    // The client goes before the service, which would otherwise wait out its kept-alive connection.
    OnlineBoard::Stop();
}

// The online part shows this month or all time, pages past the top ten and the lines around
// the player's, each a click away.
TEST_F(GameWithBoard, TheScreenShowsMonthsAllTimePagesAndTheLinesAroundThePlayer) {
    platform::LogCapture quiet;
    std::string why;
    RedisProcess redis(directory_.Path() / "redis");
    ASSERT_TRUE(redis.Start(why)) << why;
    RedisPool pool("127.0.0.1", redis.Port(), std::chrono::seconds(2));
    BoardStore store(pool);
    const auto now = std::chrono::system_clock::now();
    for (int i = 0; i < 12; ++i) {
        store.Submit("classic", "seeded-run-" + std::to_string(1000 + i), platform::BoardSignature::RandomHex(16),
                     "P" + std::to_string(i + 1), 2000 - 10 * i, now);
    }
    // A score of an earlier month counts on the all-time board only.
    store.Submit("classic", "earlier-run-00001", platform::BoardSignature::RandomHex(16), "Old", 5000,
                 now - std::chrono::hours(24 * 62));
    BoardConfig config = ConfigFor(redis.Port());
    config.port = RedisProcess::FreePort();
    BoardServer server(config);
    ASSERT_TRUE(server.Start());
    StartGame("http://127.0.0.1:" + std::to_string(config.port));
    PlayRunScoring(321);
    ASSERT_TRUE(Framing([] { return Dump()["pending"] == 0; }));
    ASSERT_TRUE(ClickWhenShown("CloseLeaderboardButton"));
    ASSERT_TRUE(ClickWhenShown("LeaderboardButton"));
    ASSERT_TRUE(Framing([] { return TextOf("OnlineRow1/Score") == "2000"; }));
    EXPECT_EQ(TextOf("OnlineTitleText"), "THIS MONTH 1-10");
    EXPECT_EQ(TextOf("OnlinePrevButton/Label"), "");  // no page before the first

    ASSERT_TRUE(ClickWhenShown("OnlineNextButton"));
    ASSERT_TRUE(Framing([] { return TextOf("OnlineRow1/Rank") == "11"; }));
    EXPECT_EQ(TextOf("OnlineTitleText"), "THIS MONTH 11-20");
    EXPECT_EQ(TextOf("OnlineRow3/Name"), "Tester");
    EXPECT_EQ(TextOf("OnlineRow4/Name"), "");
    EXPECT_EQ(TextOf("OnlineNextButton/Label"), "") << "a page that is not full has no next";

    ASSERT_TRUE(ClickWhenShown("OnlineAroundButton"));
    ASSERT_TRUE(Framing(
        [] { return TextOf("OnlineTitleText") == "THIS MONTH AROUND YOU" && TextOf("OnlineRow1/Rank") == "9"; }));
    EXPECT_EQ(TextOf("OnlineRow5/Name"), "Tester");
    EXPECT_EQ(TextOf("OnlineRow5/Rank"), "13");
    EXPECT_EQ(TextOf("OnlineAroundButton/Label"), "Top");

    ASSERT_TRUE(ClickWhenShown("OnlineSeasonButton"));
    ASSERT_TRUE(Framing([] { return TextOf("OnlineRankText") == "Your online rank: 14  (321)"; }));
    EXPECT_EQ(TextOf("OnlineTitleText"), "ALL TIME AROUND YOU");
    EXPECT_EQ(TextOf("OnlineSeasonButton/Label"), "All time");

    ASSERT_TRUE(ClickWhenShown("OnlineAroundButton"));
    ASSERT_TRUE(Framing([] { return TextOf("OnlineRow1/Name") == "Old"; }));
    EXPECT_EQ(TextOf("OnlineTitleText"), "ALL TIME 1-10");
    OnlineBoard::Stop();
}

// From the settings panel a player deletes their online data with two clicks: their lines and
// record on the board, then their id and token here.
TEST_F(GameWithBoard, APlayerDeletesTheirOnlineDataFromTheSettings) {
    platform::LogCapture quiet;
    std::string why;
    RedisProcess redis(directory_.Path() / "redis");
    ASSERT_TRUE(redis.Start(why)) << why;
    RedisPool pool("127.0.0.1", redis.Port(), std::chrono::seconds(2));
    BoardStore store(pool);
    BoardConfig config = ConfigFor(redis.Port());
    config.port = RedisProcess::FreePort();
    BoardServer server(config);
    ASSERT_TRUE(server.Start());
    StartGame("http://127.0.0.1:" + std::to_string(config.port));
    PlayRunScoring(321);
    ASSERT_TRUE(Framing([] { return Dump()["pending"] == 0; }));
    ASSERT_EQ(store.Page("classic", "all", 0, 5).size(), 1u);
    const auto credentials = directory_.Path() / "game" / "board-player.json";
    ASSERT_TRUE(std::filesystem::exists(credentials));

    ASSERT_TRUE(ClickWhenShown("CloseLeaderboardButton"));
    vellix::GUIManager::instance->ShowSettingsGUI();
    auto label = [] { return vellix::SettingsGUI::instance->deleteOnlineLabel->GetText(); };
    ASSERT_TRUE(ClickWhenShown("DeleteOnlineDataButton"));
    EXPECT_EQ(label(), vellix::SettingsGUI::kDeleteConfirmText);
    EXPECT_EQ(store.Page("classic", "all", 0, 5).size(), 1u) << "one click deletes nothing";
    ASSERT_TRUE(ClickWhenShown("DeleteOnlineDataButton"));
    ASSERT_TRUE(Framing([&] { return label() == vellix::SettingsGUI::kDeletedText; }));
    EXPECT_TRUE(store.Page("classic", "all", 0, 5).empty());
    EXPECT_TRUE(store.Page("classic", BoardStore::SeasonOf(std::chrono::system_clock::now()), 0, 5).empty());
    EXPECT_FALSE(std::filesystem::exists(credentials));
    OnlineBoard::Stop();
}

// On a board that verifies scores, the online #1 (a verified run) is watched from the screen, its
// replay downloaded through the board's client; the player's own score that waits for its replay
// to be played again is on no list and shown to them alone, marked as pending.
TEST_F(GameWithBoard, TheOnlineFirstIsWatchedAndTheOwnPendingScoreIsMarked) {
    platform::LogCapture quiet;
    const RecordedRun& ace = BotRun(7, 20);
    const RecordedRun& own = BotRun(11, 30);
    std::string why;
    RedisProcess redis(directory_.Path() / "redis");
    ASSERT_TRUE(redis.Start(why)) << why;
    BoardConfig config = ConfigFor(redis.Port());
    config.verification.required = true;
    config.limits.topCacheMs = 0;
    config.port = RedisProcess::FreePort();
    BoardServer server(config);
    ASSERT_TRUE(server.Start());
    // Ace's run, verified as a worker does it.
    const HeldSubmission held{"0-1",
                              platform::BoardSignature::RandomHex(16),
                              "ace-verified-run-01",
                              ace.score,
                              "Ace",
                              BoardStore::SeasonOf(std::chrono::system_clock::now()),
                              ace.bytes};
    server.Verification().EnsureGroup("classic");
    server.Verification().Finish("classic", held, VerificationState::Verified, "", false);

    StartGame("http://127.0.0.1:" + std::to_string(config.port));
    OnlineBoard::Client()->Submit(own.score, own.replay.frameCount / 60.0, own.bytes);
    ASSERT_TRUE(Framing([] { return Dump()["pending"] == 0; }));
    PlayRunScoring(own.score);
    ASSERT_TRUE(Framing([] { return TextOf("OnlineRow1/Name") == "Ace"; }));
    const std::string mark = "Your score " + std::to_string(own.score) + ": " + vellix::LeaderboardGUI::kPendingMark;
    ASSERT_TRUE(Framing([&] { return TextOf("OnlineRankText") == mark; })) << TextOf("OnlineRankText");
    EXPECT_EQ(TextOf("OnlineRow2/Name"), "") << "a pending score is on no list";
    EXPECT_EQ(Dump()["rank"]["ranked"], false);
    EXPECT_EQ(Dump()["rank"]["pendingScore"], own.score);

    ASSERT_TRUE(ClickWhenShown("WatchTopButton"));
    ASSERT_TRUE(Framing([] { return Dump()["topReplay"] == "watching"; }));
    ASSERT_FALSE(platform::ReplayWatcher::History().empty());
    EXPECT_EQ(platform::ReplayWatcher::History().back(), vellix::LeaderboardGUI::TopReplay().string());
    platform::ReplayCodec::DecodeError error;
    EXPECT_EQ(platform::ReplayFile::Read(vellix::LeaderboardGUI::TopReplay(), error), ace.replay) << error.message;
    OnlineBoard::Stop();
}

// A board that cannot be reached is said so plainly; the local board and the game go on, and
// the score waits in the outbox.
TEST_F(GameWithBoard, AnUnreachableBoardIsSaidPlainly) {
    platform::LogCapture quiet;
    StartGame("http://127.0.0.1:1");
    PlayRunScoring(40);
    ASSERT_TRUE(Framing([] { return TextOf("OnlineStatusText") == vellix::LeaderboardGUI::kUnreachableText; }));
    EXPECT_EQ(TextOf("OnlineRow1/Score"), "");
    EXPECT_EQ(TextOf("OnlineRankText"), "");
    EXPECT_EQ(Dump()["configured"], true);
    EXPECT_EQ(Dump()["pending"], 1);
    EXPECT_EQ(platform::ScoreTable::Shared().Best(1).at(0).score, 40);
}

// Without a board URL (or with one that is not http or https) nothing online is built or shown.
TEST_F(GameWithBoard, NoBoardUrlShowsNothingOnline) {
    for (const std::string url : {"", "ftp://127.0.0.1:21", "http://127.0.0.1:80/path"}) {
        SCOPED_TRACE(url);
        platform::LogCapture quiet;
        StartGame(url);
        EXPECT_FALSE(OnlineBoard::Configured());
        PlayRunScoring(40);
        EXPECT_EQ(Online(), nullptr);
        EXPECT_EQ(Dump()["configured"], false);
        EXPECT_EQ(platform::ScoreTable::Shared().Best(1).at(0).score, 40);
        TearDown();
    }
}

}  // namespace
}  // namespace board::testing
