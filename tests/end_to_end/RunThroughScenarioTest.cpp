#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameApp.h"
#include "platform/prefs/DataDirectory.h"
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

TEST_F(ScenarioRun, FirstRunShowsTheTutorialOnceAsAWindowRunDoes) {
    const auto screensAfterStart = [this](bool firstRun, const char* dump) {
        const fs::path scriptFile = folder_ / "script.txt";
        std::ofstream(scriptFile) << "at 0.2 start\nat 1 dump " << At(dump) << "\n";
        GameOptions options;
        options.headless = true;
        options.firstRun = firstRun;
        options.seconds = 1.5;
        options.dataDirectory = (folder_ / "data").string();
        options.script = scriptFile.string();
        GameApp(options).RunHeadlessWithStore();
        return Dump(dump)["activeScreens"];
    };
    EXPECT_EQ(screensAfterStart(false, "plain.json"), json::array({"InGameGUI"}));
    EXPECT_EQ(screensAfterStart(true, "first.json"), json::array({"TutorialGUI", "InGameGUI"}));
    // The store now says it was shown, so it is not shown again.
    EXPECT_EQ(screensAfterStart(true, "second.json"), json::array({"InGameGUI"}));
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

}  // namespace
}  // namespace vellix
