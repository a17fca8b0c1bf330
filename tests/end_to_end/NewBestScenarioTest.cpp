#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameApp.h"
#include "end_to_end/PrivateFolderTest.h"
#include "platform/prefs/Prefs.h"

namespace vellix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// Unattended runs of one seed into one data folder: the first sets the best score, the second
/// only equals it.
class NewBestScenarioTest : public testing::PrivateFolderTest {
protected:
    /// An unattended run to its game-over screen; returns its state dump.
    json RunToGameOver(const std::string& dumpName) {
        GameOptions options;
        options.headless = true;
        options.start = true;
        options.seed = 1;
        options.seconds = 75;
        options.dataDirectory = (folder_ / "data").string();
        options.dumpState = (folder_ / dumpName).string();
        GameApp(options).RunHeadlessWithStore();
        std::ifstream file(folder_ / dumpName);
        return file ? json::parse(file) : json();
    }
};

TEST_F(NewBestScenarioTest, OnlyARunThatBeatsTheBestShowsTheBadgeAndPlaysTheFanfare) {
    const json first = RunToGameOver("first.json");
    ASSERT_EQ(first.value("gameState", ""), "gameover");
    ASSERT_GT(first["score"].get<int>(), 0);
    EXPECT_EQ(first["texts"].value("GameOverGUI/NewBest/NewBestText", ""), "NEW BEST");
    EXPECT_EQ(first["sounds"]["plays"].value("NewBest", 0), 1);
    // The screen's own texts are unchanged beside it.
    EXPECT_EQ(first["texts"]["GameOverGUI/HighScoreText"], "BEST " + std::to_string(first["score"].get<int>()));

    const json second = RunToGameOver("second.json");  // the same seed: the same score, no better
    ASSERT_EQ(second.value("gameState", ""), "gameover");
    ASSERT_EQ(second["score"], first["score"]);
    EXPECT_FALSE(second["texts"].contains("GameOverGUI/NewBest/NewBestText"));
    EXPECT_EQ(second["sounds"]["plays"].value("NewBest", 0), 0);
}

}  // namespace
}  // namespace vellix
