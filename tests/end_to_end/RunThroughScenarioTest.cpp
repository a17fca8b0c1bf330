#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameApp.h"
#include "end_to_end/PrivateFolderTest.h"
#include "game/screens/SavingNotice.h"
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
class ScenarioRun : public testing::PrivateFolderTest {
protected:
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

    std::string At(const std::string& name) const { return (folder_ / name).string(); }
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
    const std::string script =
        "at 0.5 click PlayButton\n"
        "at 1.0 dump " +
        At("playing.json") +
        "\n"
        "at 100 dump " +
        At("over.json") +
        "\n"
        "at 100.5 click PlayButton\n"
        "at 101.5 dump " +
        At("again.json") + "\n";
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

// The same seed in a fresh data folder: the same summary and a byte-identical dump (the default
// online name included, made from the seed).
TEST_F(ScenarioRun, TheSameSeedPlaysTheSameRun) {
    const auto play = [this](const std::string& folder) {
        // A launch of its own: each dump's log then holds its own run's lines only.
        platform::Runtime runtime;
        GameOptions options;
        options.headless = true;
        options.bot = true;
        options.seed = 11;
        options.seconds = 40.0;
        options.dataDirectory = (folder_ / folder).string();
        options.dumpState = At(folder + ".json");
        json summary = GameApp(options).RunHeadlessWithStore().ToJson();
        summary.erase("frameMsMedian");
        summary.erase("frameMsP99");
        return summary;
    };
    const json first = play("first");
    EXPECT_GT(first["barHits"].get<int>(), 0);
    EXPECT_EQ(first, play("second"));
    const auto read = [this](const std::string& name) {
        std::ifstream in(At(name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string dump = read("first.json");
    EXPECT_NE(dump.find("\"playerName\": \"Player-"), std::string::npos);
    EXPECT_EQ(dump, read("second.json"));
}

TEST_F(ScenarioRun, DrawingEveryFrameLeavesTheRunUnchanged) {
    // Hit bursts are drawn only on rendered frames; the run must not depend on them.
    const auto play = [this](const std::string& name, bool draw) {
        // A launch of its own: each dump's log then holds its own run's lines only.
        platform::Runtime runtime;
        GameOptions options;
        options.headless = true;
        options.bot = true;
        options.seed = 1;
        options.seconds = 30.0;
        options.dataDirectory = (folder_ / name).string();
        options.dumpState = At(name + ".json");
        if (draw) options.screenshot = At(name + ".png");
        json summary = GameApp(options).RunHeadlessWithStore().ToJson();
        summary.erase("frameMsMedian");
        summary.erase("frameMsP99");
        return std::pair{summary, Dump(name + ".json")};
    };
    const auto [undrawnSummary, undrawnDump] = play("undrawn", false);
    const auto [drawnSummary, drawnDump] = play("drawn", true);
    EXPECT_TRUE(fs::exists(folder_ / "drawn.png"));
    EXPECT_GT(undrawnSummary["barHits"].get<int>(), 0);
    EXPECT_EQ(drawnSummary, undrawnSummary);
    // The log holds every line since the process started: the second run adds its own lines to
    // those of the first, and they must be the same lines.
    json undrawn = undrawnDump, drawn = drawnDump;
    const json undrawnLog = undrawn["log"], drawnLog = drawn["log"];
    undrawn.erase("log");
    drawn.erase("log");
    // The bursts themselves live only where frames are drawn.
    EXPECT_EQ(undrawn["particles"]["count"], 0);
    undrawn.erase("particles");
    drawn.erase("particles");
    ASSERT_GE(drawnLog.size(), undrawnLog.size());
    const std::size_t added = drawnLog.size() - undrawnLog.size();
    ASSERT_LE(added, undrawnLog.size());
    EXPECT_EQ(json(std::vector<json>(drawnLog.end() - static_cast<std::ptrdiff_t>(added), drawnLog.end())),
              json(std::vector<json>(undrawnLog.end() - static_cast<std::ptrdiff_t>(added), undrawnLog.end())));
    // The differences alone, as a JSON patch: a whole dump is too long to read.
    EXPECT_EQ(json::diff(undrawn, drawn), json::array());
}

/// The entry of the ball with that id in a dump's ball list, or null.
json BallWithId(const json& dump, std::uint64_t id) {
    for (const json& ball : dump["balls"]) {
        if (ball["id"] == id) return ball;
    }
    return nullptr;
}

TEST_F(ScenarioRun, DumpsShowTheBallsTheQueueTheBarTheSoundsAndEveryLabel) {
    const std::string script = "at 0.4 dump " + At("menu.json") +
                               "\n"
                               "at 0.5 click PlayButton\n"
                               "at 3.0 dump " +
                               At("early.json") +
                               "\n"
                               "at 3.05 dump " +
                               At("later.json") +
                               "\n"
                               "at 3.1 click NoSuchButton\n"
                               "at 100 dump " +
                               At("over.json") +
                               "\n"
                               "at 100.5 click PlayButton\n"
                               "at 101.5 dump " +
                               At("again.json") + "\n";
    Play(script, 102.0);

    // Every label of the menu has a key of its own, down to the two L of the title.
    const json menu = Dump("menu.json");
    const std::pair<const char*, const char*> menuTexts[] = {
        {"MainMenuGUI/PlayButton/Label", "PLAY"},
        {"MainMenuGUI/ShopButton/Label", "SHOP"},
        {"MainMenuGUI/RateButton/Label", "RATE"},
        {"MainMenuGUI/TitleL", "L"},
        {"MainMenuGUI/TitleL#2", "L"},
        {"MainMenuGUI/GamesPlayedText", "GAMES PLAYED 0"},
    };
    for (const auto& [key, text] : menuTexts) EXPECT_EQ(menu["texts"][key], text) << key;
    EXPECT_EQ(menu["oneMoreChanceUsed"], false);
    EXPECT_EQ(menu["sounds"]["musicStarts"], 1);
    EXPECT_EQ(menu["sounds"]["audioEnabled"], true);
    EXPECT_EQ(menu["sounds"]["listenerVolume"], 1.0);

    // Ball entries: ids from 1, each once; the queue lists held balls, front first.
    const json early = Dump("early.json");
    const json later = Dump("later.json");
    ASSERT_EQ(early["balls"].size(), 50u);
    for (std::uint64_t id = 1; id <= 50; ++id) EXPECT_FALSE(BallWithId(early, id).is_null()) << id;
    ASSERT_EQ(early["queueIds"].size(), early["queue"].get<std::size_t>());
    for (const json& id : early["queueIds"]) {
        const json ball = BallWithId(early, id.get<std::uint64_t>());
        EXPECT_EQ(ball["reloadingBall"], true) << id;
        EXPECT_EQ(ball["colliderEnabled"], false) << id;
        EXPECT_EQ(ball["bodySimulated"], false) << id;
        EXPECT_TRUE(ball.contains("savedPathIndex")) << id;
    }
    // Three frames later every id still names the same ball: it moved by at most one frame's flight.
    for (const json& ball : early["balls"]) {
        const json next = BallWithId(later, ball["id"].get<std::uint64_t>());
        ASSERT_FALSE(next.is_null()) << ball["id"];
        EXPECT_EQ(next["level"], ball["level"]);
        EXPECT_NEAR(next["x"].get<double>(), ball["x"].get<double>(), 0.5) << ball["id"];
        EXPECT_NEAR(next["y"].get<double>(), ball["y"].get<double>(), 0.5) << ball["id"];
    }
    const json& anyBall = early["balls"][0];
    for (const char* key : {"doubleSize", "vx", "vy", "layer", "material", "shootedBall", "returningBall",
                            "selfReloaderMoving", "isDead", "flightTimer"}) {
        EXPECT_TRUE(anyBall.contains(key)) << key;
    }
    EXPECT_EQ(early["bar"]["y"], later["bar"]["y"]);
    EXPECT_GE(early["bar"]["scaleX"].get<double>(), 0.3);
    EXPECT_LE(early["bar"]["scaleX"].get<double>(), 1.0);
    EXPECT_GE(early["sounds"]["plays"]["MenuButton"], 1);
    EXPECT_GE(early["sounds"]["plays"]["BallShot"], 1);

    // Game over: the five buttons' labels apart; the warning for the unknown click kept.
    const json over = Dump("over.json");
    ASSERT_EQ(over["gameState"], "gameover");
    const std::pair<const char*, const char*> overTexts[] = {
        {"GameOverGUI/PlayButton/Label", "PLAY"},      {"GameOverGUI/GetCoinButton/Label", "+75\u201399"},
        {"GameOverGUI/BallShopButton/Label", "SKINS"}, {"GameOverGUI/LeaderboardButton/Label", "RANKS"},
        {"GameOverGUI/ShareButton/Label", "SHARE"},
    };
    for (const auto& [key, text] : overTexts) EXPECT_EQ(over["texts"][key], text) << key;
    EXPECT_EQ(over["queueIds"].size(), over["queue"].get<std::size_t>());
    EXPECT_EQ(over["sounds"]["plays"]["GameOver"], 1);
    const json warning = {{"level", "warning"}, {"text", "Scenario: no active button named 'NoSuchButton'"}};
    EXPECT_NE(std::find(over["log"].begin(), over["log"].end(), warning), over["log"].end());

    // The new run numbers its balls from 1 again; the music plays on without a restart, and the
    // play counts run on across the reload.
    const json again = Dump("again.json");
    EXPECT_EQ(again["gameState"], "menu");
    EXPECT_FALSE(BallWithId(again, 1).is_null());
    EXPECT_EQ(again["sounds"]["musicStarts"], 1);
    EXPECT_GE(again["sounds"]["plays"]["BallShot"], over["sounds"]["plays"]["BallShot"]);
    EXPECT_GE(again["sounds"]["plays"]["MenuButton"], 1);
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

// Starting a run stores the count of games at once; a store that refuses it (read-only, a full
// disk, a held lock) does not stop the run: it starts, and the player is told on screen.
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
    EXPECT_TRUE(log.Contains("games counter cannot be stored"));
    EXPECT_EQ(Dump("end.json")["gameState"], "game");
    EXPECT_EQ(Dump("end.json")["numberOfGames"], 1);
    EXPECT_EQ(Dump("end.json")["texts"].value("InGameGUI/SavingNoticeText", ""), SavingNotice::kText);
    if (std::string(GetParam().name) == "ScenarioStart") {
        EXPECT_TRUE(fs::exists(folder_ / "early.json"));
    }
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
