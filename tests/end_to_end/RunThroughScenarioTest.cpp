#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefsStore.h"

namespace vellix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A private data folder and script for one headless run, removed afterwards.
class ScenarioRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vellix-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        platform::Prefs::Use(nullptr);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    /// Runs the game headless with this script for seconds of game time; returns the summary.
    RunSummary Play(const std::string& script, double seconds) {
        const fs::path scriptFile = folder_ / "script.txt";
        std::ofstream(scriptFile) << script;
        GameOptions options;
        options.headless = true;
        options.seed = 3;
        options.seconds = seconds;
        options.dataDirectory = (folder_ / "data").string();
        options.script = scriptFile.string();
        GameApp app(options);
        return app.RunHeadlessWithStore();
    }

    json Dump(const std::string& name) const {
        std::ifstream file(folder_ / name);
        EXPECT_TRUE(file) << name << " was not written";
        return file ? json::parse(file) : json();
    }

    /// What the store on disk holds now, read by a fresh connection.
    int Stored(const std::string& key) const {
        auto store = platform::SqlitePrefsStore::Open(platform::DataDirectory::PrefsFile(folder_ / "data"));
        return store->GetInt(key, -1);
    }

    std::string At(const char* name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(ScenarioRun, AnUnattendedRunEndsInGameOverWithItsCountersStored) {
    const RunSummary summary = Play("at 0.2 start\nat 119 dump " + At("end.json") + "\n", 120.0);
    const json end = Dump("end.json");
    EXPECT_EQ(end["gameState"], "gameover");
    ASSERT_TRUE(summary.gameOverAt.has_value());
    EXPECT_LT(*summary.gameOverAt, 90.0);
    EXPECT_EQ(end["ballsAlive"], 0);
    EXPECT_EQ(end["numberOfGames"], 1);
    EXPECT_EQ(Stored("NUMBEROFGAMES"), 1);
    EXPECT_EQ(Stored("LIFETIMESCORE"), end["lifetimeScore"].get<int>());
    EXPECT_EQ(Stored("HIGHSCORE"), end["score"].get<int>() > 0 ? end["score"].get<int>() : -1);
    EXPECT_EQ(end["prefs"]["NUMBEROFGAMES"], 1);
    EXPECT_NE(std::find(end["activeScreens"].begin(), end["activeScreens"].end(), "GameOverGUI"),
              end["activeScreens"].end());
}

TEST_F(ScenarioRun, PlayClickedByNameRunsToGameOverAndPlayAgainReturnsToTheMenu) {
    const std::string script = "at 0.5 click PlayButton\n"
                               "at 1.0 dump " + At("playing.json") + "\n"
                               "at 100 dump " + At("over.json") + "\n"
                               "at 100.5 click PlayButton\n"
                               "at 101.5 dump " + At("again.json") + "\n";
    Play(script, 102.0);

    const json playing = Dump("playing.json");
    EXPECT_EQ(playing["gameState"], "game");
    EXPECT_EQ(playing["activeScreens"], json::array({"InGameGUI"}));

    const json over = Dump("over.json");
    ASSERT_EQ(over["gameState"], "gameover");
    const int score = over["score"].get<int>();
    EXPECT_EQ(over["texts"]["GameOverGUI/ScoreText"], std::to_string(score));
    EXPECT_EQ(over["highScore"], score);

    const json again = Dump("again.json");
    EXPECT_EQ(again["gameState"], "menu");
    EXPECT_EQ(again["activeScreens"], json::array({"MainMenuGUI"}));
    EXPECT_EQ(again["numberOfGames"], 1);
    EXPECT_EQ(again["highScore"], score);
    EXPECT_EQ(again["texts"]["MainMenuGUI/GamesPlayedText"], "GAMES PLAYED 1");
    EXPECT_EQ(Stored("NUMBEROFGAMES"), 1);
}

TEST_F(ScenarioRun, TheSameSeedPlaysTheSameRun) {
    const auto play = [this](const std::string& folder) {
        GameOptions options;
        options.headless = true;
        options.bot = true;
        options.seed = 11;
        options.seconds = 40.0;
        options.dataDirectory = (folder_ / folder).string();
        json summary = GameApp(options).RunHeadlessWithStore().ToJson();
        summary.erase("frameMsMedian");
        summary.erase("frameMsP99");
        return summary;
    };
    const json first = play("first");
    EXPECT_GT(first["barHits"].get<int>(), 0);
    EXPECT_EQ(first, play("second"));
}

// The ways a run gets started from outside the game's own buttons.
struct StartWay {
    const char* name;
    bool start;          // --start
    bool bot;            // --bot
    const char* script;  // a scenario script ({dir} stands for the test's folder), or null
};

void PrintTo(const StartWay& value, std::ostream* out) { *out << value.name; }

class RefusedWriteAtStart : public ScenarioRun, public ::testing::WithParamInterface<StartWay> {};

// Starting a run stores the count of games at once; a store that refuses it stops the start
// there, as the game means it to, and nothing more: the program plays on in the menu.
TEST_P(RefusedWriteAtStart, IsLoggedAndTheRunGoesOn) {
    auto store = std::make_unique<platform::MemoryPrefsStore>();
    store->SetInt("HIGHSCORE", 4200);
    store->SetFailWrites(true);
    platform::Prefs::Use(std::move(store));
    GameOptions options;
    options.headless = true;
    options.seed = 3;
    options.seconds = 3.0;
    options.start = GetParam().start;
    options.bot = GetParam().bot;
    if (GetParam().script) {
        std::string script = GetParam().script;
        for (std::size_t at; (at = script.find("{dir}")) != std::string::npos;) script.replace(at, 5, folder_.string());
        std::ofstream(folder_ / "script.txt") << script;
        options.script = (folder_ / "script.txt").string();
    }
    options.dumpState = At("end.json");
    platform::LogCapture log;

    RunSummary summary;
    EXPECT_NO_THROW(summary = GameApp(options).RunHeadless());

    EXPECT_EQ(summary.frames, 180) << "every frame asked for must run";
    EXPECT_EQ(summary.highScore, 4200);
    EXPECT_TRUE(log.Contains("Could not store preference value"));
    EXPECT_EQ(Dump("end.json")["gameState"], "menu");
    if (std::string(GetParam().name) == "ScenarioStart") EXPECT_TRUE(fs::exists(folder_ / "early.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RefusedWriteAtStart,
    ::testing::Values(StartWay{"CommandLineStart", true, false, nullptr}, StartWay{"Bot", false, true, nullptr},
                      // The dump in the same frame shows the script goes on after the failed start.
                      StartWay{"ScenarioStart", false, false, "at 0.2 start\nat 0.2 dump {dir}/early.json\n"},
                      StartWay{"ScenarioClick", false, false, "at 0.5 click PlayButton\n"}),
    [](const ::testing::TestParamInfo<StartWay>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellix
