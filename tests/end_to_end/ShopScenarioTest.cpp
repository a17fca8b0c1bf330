// The skin shop on a real store, as a player meets it across two launches of the game: diamonds
// earned earlier, a fling to a skin, its purchase, a run in it, and the next launch.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameApp.h"
#include "end_to_end/PrivateFolderTest.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefsStore.h"

namespace vellix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ShopScenario : public testing::PrivateFolderTest {
protected:
    fs::path StoreFile() const { return platform::DataDirectory::PrefsFile(folder_ / "data"); }

    /// One launch of the game, headless, playing the script for seconds of game time.
    void Launch(const std::string& script, double seconds) {
        const fs::path scriptFile = folder_ / "script.txt";
        std::ofstream(scriptFile) << script;
        GameOptions options;
        options.headless = true;
        options.seed = 5;
        options.seconds = seconds;
        options.dataDirectory = (folder_ / "data").string();
        options.script = scriptFile.string();
        // A launch is a process of its own: it starts from nothing but the files of the last.
        platform::Runtime launch;
        GameApp app(options);
        app.RunHeadlessWithStore();
    }

    json Dump(const std::string& name) const {
        std::ifstream file(folder_ / name);
        EXPECT_TRUE(file) << name << " was not written";
        return file ? json::parse(file) : json();
    }

    std::string At(const char* name) const { return (folder_ / name).string(); }
};

TEST_F(ShopScenario, ASkinBoughtWithEarnedDiamondsIsWornInTheRunAndAfterARestart) {
    {
        auto store = platform::SqlitePrefsStore::Open(StoreFile());
        store->SetInt("SPECIALPOINTS", 200);  // earned in earlier runs
        store->SetInt("TUTORIALSHOWN", 1);
    }
    // A quick swipe to the left, then buy, wear and play.
    Launch(
        "at 0.5 click ShopButton\n"
        "at 1.0 press 400 480\n"
        "at 1.02 move 360 480\n"
        "at 1.04 move 320 480\n"
        "at 1.06 move 280 480\n"
        "at 1.08 release 280 480\n"
        "at 2.5 dump " +
            At("browsed.json") +
            "\n"
            "at 2.6 click UnlockButton\n"
            "at 3.0 dump " +
            At("bought.json") +
            "\n"
            "at 3.1 click ShopPlayButton\n"
            "at 3.5 click PlayButton\n"
            "at 6.0 dump " +
            At("run.json") + "\n",
        6.5);

    const json browsed = Dump("browsed.json");
    ASSERT_TRUE(browsed["shop"]["open"].get<bool>());
    const std::string skin = browsed["shop"]["selected"];
    EXPECT_NE(skin, "Classic") << "the fling carried the strip on";
    EXPECT_EQ(browsed["shop"]["scrollPower"], 0.0) << "the fling has died out";
    EXPECT_EQ(browsed["texts"]["ShopGUI/SelectedItemText"], skin);
    int price = -1;
    for (const json& item : browsed["shop"]["items"]) {
        if (item["name"] == skin) {
            price = item["price"];
            EXPECT_FALSE(item["unlocked"].get<bool>());
        }
    }
    ASSERT_GT(price, 0);
    EXPECT_EQ(browsed["texts"]["ShopGUI/SelectedItemPriceText"], std::to_string(price));

    const json bought = Dump("bought.json");
    EXPECT_EQ(bought["specialPoints"], 200 - price);
    EXPECT_EQ(bought["prefs"]["BOUGHTITEMS"], skin + ",");
    EXPECT_EQ(bought["prefs"]["SPECIALPOINTS"], 200 - price);

    const json run = Dump("run.json");
    EXPECT_EQ(run["gameState"], "game");
    EXPECT_EQ(run["shop"]["inUse"], skin);
    EXPECT_FALSE(run["shop"]["open"].get<bool>());
    EXPECT_GT(run["statistics"]["shots"].get<int>(), 0);

    // The next launch of the game.
    Launch("at 0.5 dump " + At("restart.json") + "\n", 1.0);
    const json restart = Dump("restart.json");
    EXPECT_EQ(restart["shop"]["inUse"], skin);
    EXPECT_EQ(restart["specialPoints"], 200 - price);
    EXPECT_EQ(restart["prefs"]["SHOPITEMTOUSE"], skin);
    for (const json& item : restart["shop"]["items"]) {
        EXPECT_EQ(item["unlocked"].get<bool>(), item["name"] == "Classic" || item["name"] == skin) << item["name"];
    }
}

}  // namespace
}  // namespace vellix
