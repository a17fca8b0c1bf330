/*
 * Places a power-up by script in a full headless game and reads the result from the JSON state
 * dump written for the run. PlayAndDump carries the data from script file to parsed dump; the
 * second test calls the script parser directly, without a game.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameApp.h"
#include "app/ScenarioScript.h"
#include "end_to_end/PrivateFolderTest.h"
#include "platform/prefs/Prefs.h"

namespace vellix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A headless run on a private data folder with a script that places a power-up and dumps.
class PowerupScenario : public testing::PrivateFolderTest {
protected:
    json PlayAndDump(const std::string& script, double seconds) {
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the game reads it.
        std::ofstream(folder_ / "script.txt") << script;
        GameOptions options;
        options.headless = true;
        options.seed = 5;
        options.seconds = seconds;
        options.dataDirectory = (folder_ / "data").string();
        options.script = (folder_ / "script.txt").string();
        options.dumpState = (folder_ / "end.json").string();
        GameApp(options).RunHeadlessWithStore();
        std::ifstream file(folder_ / "end.json");
        EXPECT_TRUE(file);
        return file ? json::parse(file) : json();
    }
};

TEST_F(PowerupScenario, ThePowerupCommandPlacesThatKindWithItsTimerThroughTheSpawner) {
    const json dump = PlayAndDump("at 0.2 powerup MoreBalls\n", 2.0);
    // Stops the test unless there is exactly one entry, so that index 0 below exists.
    ASSERT_EQ(dump["powerUps"].size(), 1u);
    const json& powerUp = dump["powerUps"][0];
    EXPECT_EQ(powerUp["kind"], "pwr_MoreBalls");
    // Placed at 0.2 s and dumped at 2.0 s, it has used 1.8 s; 3.2 s left means a life of 5 s.
    EXPECT_NEAR(powerUp["timeLeft"].get<double>(), 3.2, 0.05);
    const json& spawner = dump["powerUpSpawner"];
    EXPECT_TRUE(spawner["active"].get<bool>());
    // It must lie within 0.5 of the spawner; the 1e-5 allows for rounding.
    EXPECT_LE(std::hypot(powerUp["x"].get<double>() - spawner["x"].get<double>(),
                         powerUp["y"].get<double>() - spawner["y"].get<double>()),
              0.5 + 1e-5);
    const json& timer = dump["powerUpTimer"];
    EXPECT_TRUE(timer["shown"].get<bool>());
    // The fill is the share of time left: 3.2 / 5 = 0.64.
    EXPECT_NEAR(timer["fillAmount"].get<double>(), 0.64, 0.02);
    EXPECT_EQ(timer["x"], powerUp["x"]);
    EXPECT_EQ(dump["powerUpStatistics"]["pwr_MoreBalls"]["appeared"], 1);
    EXPECT_TRUE(dump["floatingTexts"].is_array());
}

TEST_F(PowerupScenario, ThePowerupCommandNeedsAKind) {
    std::string error;
    EXPECT_FALSE(ScenarioScript::Parse("at 1 powerup\n", error));
    EXPECT_EQ(error, "line 1: expected a power-up kind after 'powerup'");
    const auto script = ScenarioScript::Parse("at 1 powerup pwr_Splitball\n", error);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->Commands().front().kind, ScenarioCommand::Kind::Powerup);
    // The parser keeps the kind as written, prefix included.
    EXPECT_EQ(script->Commands().front().argument, "pwr_Splitball");
}

}  // namespace
}  // namespace vellix
