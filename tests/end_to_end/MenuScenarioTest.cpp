#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "end_to_end/PrivateFolderTest.h"

namespace vellix {
namespace {

using nlohmann::json;

/// Headless runs of the menu, played by a scenario script, each into a data folder of its own.
class MenuScenarioTest : public testing::PrivateFolderTest {
protected:
    struct Run {
        RunSummary summary;
        json dump;
    };

    /// Plays the script's lines for at most seconds, dumping the state at the end.
    Run Play(const std::vector<std::string>& lines, double seconds, const std::string& name = "run") {
        const std::filesystem::path script = folder_ / (name + ".txt");
        std::ofstream(script) << [&] {
            std::string text;
            for (const std::string& line : lines) text += line + "\n";
            return text;
        }();
        GameOptions options;
        options.headless = true;
        options.seed = 3;
        options.seconds = seconds;
        options.script = script.string();
        options.dataDirectory = (folder_ / (name + "-data")).string();
        options.dumpState = (folder_ / (name + ".json")).string();
        Run run;
        run.summary = GameApp(options).RunHeadlessWithStore();
        std::ifstream file(*options.dumpState);
        run.dump = file ? json::parse(file) : json();
        return run;
    }

    static bool Shows(const json& dump, const std::string& screen) {
        for (const json& shown : dump["activeScreens"]) {
            if (shown == screen) return true;
        }
        return false;
    }
};

// Every character goes down as a key (when the game knows the key) and as typed text, the way
// the window delivers them; none of it may reach the game's shortcuts.
TEST_F(MenuScenarioTest, TypingANameFiresNoShortcuts) {
    std::vector<std::string> lines{"at 0.5 click SettingsButton", "at 1.5 click PlayerNameField"};
    // The default name goes first (at most 32 characters).
    for (int i = 0; i < 34; ++i) lines.push_back("at " + std::to_string(1.8 + 0.04 * i) + " key press Backspace");
    const std::string name = "Ada Lovelace Sq";
    double at = 3.5;
    for (const char c : name) {
        const std::string key = c == ' '                 ? "Space"
                                : (c == 'a' || c == 'A') ? "A"
                                : (c == 'S' || c == 's') ? "S"
                                : (c == 'q')             ? "Q"
                                                         : "";
        if (!key.empty()) lines.push_back("at " + std::to_string(at) + " key down " + key);
        lines.push_back("at " + std::to_string(at) + " type " + std::string(1, c));
        if (!key.empty()) lines.push_back("at " + std::to_string(at + 0.05) + " key up " + key);
        at += 0.1;
    }
    lines.push_back("at " + std::to_string(at) + " key press Enter");
    lines.push_back("at " + std::to_string(at + 0.5) + " key press Escape");  // closes the panel, and only that
    const Run run = Play(lines, at + 3.0);

    EXPECT_EQ(run.dump["settings"]["playerName"], name);
    EXPECT_EQ(run.dump["settings"]["open"], false);
    EXPECT_EQ(run.dump["gameState"], "menu");
    EXPECT_EQ(run.dump["statistics"]["shots"], 0) << "A or S fired, or Space started automatic fire";
    EXPECT_EQ(run.dump["ballsAlive"], 50) << "Space dropped another batch";
    EXPECT_TRUE(run.dump["powerUps"].empty()) << "Q placed a power-up";
    EXPECT_EQ(run.dump["quitRequested"], false);
}

// Space on the menu drops balls and fires them with nobody at the bar: they score and die by
// themselves. That ends the game, but it was no run: nothing records it, and the game-over screen
// replaces the menu rather than being drawn over it.
TEST_F(MenuScenarioTest, AGhostGameOnTheMenuIsNotRecordedAsARun) {
    const Run run = Play({"at 0.5 key press Space"}, 150.0);
    ASSERT_EQ(run.dump["gameState"], "gameover");
    ASSERT_GT(run.dump["score"].get<int>(), 0) << "the ghost game should have scored";
    EXPECT_EQ(run.dump["numberOfGames"], 0);
    EXPECT_TRUE(run.dump["leaderboard"]["reports"].empty());
    EXPECT_TRUE(run.dump["leaderboard"]["entries"].empty());
    EXPECT_FALSE(run.dump["prefs"].contains("FINISHEDRUNS"));
    EXPECT_FALSE(run.dump["texts"].contains("GameOverGUI/NewBest/NewBestText"));
    EXPECT_EQ(run.dump["sounds"]["plays"].value("NewBest", 0), 0);
    EXPECT_TRUE(Shows(run.dump, "GameOverGUI"));
    EXPECT_FALSE(Shows(run.dump, "MainMenuGUI"));
}

// A power-up's timer ring belongs to the field: the shop covers the field and hides it, and it is
// back over the field when the shop is left.
TEST_F(MenuScenarioTest, TheShopHidesThePowerUpsTimerRing) {
    Play({"at 0.5 powerup MoreBalls", "at 0.8 click ShopButton", "at 2 dump " + (folder_ / "shop.json").string()}, 2.2,
         "shop");
    std::ifstream shopFile(folder_ / "shop.json");
    const json shop = json::parse(shopFile);
    ASSERT_EQ(shop["shop"]["open"], true);
    ASSERT_EQ(shop["powerUps"].size(), 1u);
    EXPECT_EQ(shop["powerUpTimer"]["shown"], false);
    const Run back =
        Play({"at 0.5 powerup MoreBalls", "at 0.8 click ShopButton", "at 2 click BackButton"}, 3.0, "back");
    ASSERT_EQ(back.dump["powerUps"].size(), 1u);
    EXPECT_EQ(back.dump["powerUpTimer"]["shown"], true);
}

// The settings a file leaves out are the ordinary case: their defaults are kept in the log, at
// debug level, and not printed at every start.
TEST_F(MenuScenarioTest, AStartPrintsNoLineForEachSettingLeftAtItsDefault) {
    ::testing::internal::CaptureStderr();
    const Run run = Play({"at 0.5 click SettingsButton"}, 1.0);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("is not set"), std::string::npos) << printed;
    int debugLines = 0;
    for (const json& entry : run.dump["log"]) {
        if (entry["text"].get<std::string>().find("is not set") == std::string::npos) continue;
        EXPECT_EQ(entry["level"], "debug") << entry["text"];
        ++debugLines;
    }
    EXPECT_GT(debugLines, 10) << "the defaults are still in the log";
}

TEST_F(MenuScenarioTest, EscapeOrTheQuitButtonOnTheMenuEndTheProgramAndNothingElseDoes) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool quits;
    };
    const std::vector<Case> table{
        {"Escape on the menu", {"at 1 key press Escape"}, true},
        {"the quit button", {"at 1 click QuitButton"}, true},
        {"Escape on the settings panel", {"at 1 click SettingsButton", "at 2 key press Escape"}, false},
        {"Escape in the name field",
         {"at 1 click SettingsButton", "at 2 click PlayerNameField", "at 3 key press Escape"},
         false},
        {"Escape in a run", {"at 1 click PlayButton", "at 2 key press Escape"}, false},
    };
    int index = 0;
    for (const Case& test : table) {
        SCOPED_TRACE(test.name);
        const Run run = Play(test.lines, 5.0, "quit" + std::to_string(index++));
        EXPECT_EQ(run.dump["quitRequested"], test.quits);
        if (test.quits) EXPECT_LT(run.summary.frames, 60 * 2) << "the run went on after the quit";
        else EXPECT_GE(run.summary.frames, 60 * 5 - 1);
    }
}

}  // namespace
}  // namespace vellix
