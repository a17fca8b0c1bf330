#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "end_to_end/PrivateFolderTest.h"
#include "game/screens/SavingNotice.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrivateMount.h"
#include "platform/services/ScoreTable.h"

namespace vellix::testing {
namespace {

namespace fs = std::filesystem;

// A data folder that became read-only (a full or remounted disk, a locked-down home) after the
// game had saved there: the bot's run starts, counted in memory, and the player is told so.
TEST_F(PrivateFolderTest, AReadOnlyDataFolderStillPlays) {
    const fs::path data = folder_ / "data";
    fs::create_directories(data);
    const fs::path dump = folder_ / "end.json";
    const std::string report = platform::prefs_test::InChild([&] {
        std::string why;
        if (!platform::prefs_test::PrivateTmpfs(data, "8m", why)) return why;
        GameOptions first;
        first.headless = true;
        first.seconds = 0.5;
        first.dataDirectory = data.string();
        {
            // A start of its own, as a process: its stores let their files go when it quits.
            platform::Runtime start;
            if (GameApp(first).Run() != 0) return std::string("the first start failed");
        }
        if (mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("skip: no read-only remount");
        GameOptions options = first;
        options.bot = true;
        options.seconds = 3.0;
        options.dumpState = dump.string();
        return GameApp(options).Run() == 0 ? std::string() : std::string("the read-only run failed");
    });
    if (const std::string why = platform::prefs_test::Skip(report); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(report, "");
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["gameState"], "game");
    EXPECT_EQ(state["numberOfGames"], 1);
    EXPECT_EQ(state["texts"].value("InGameGUI/SavingNoticeText", ""), SavingNotice::kText);
}

}  // namespace
}  // namespace vellix::testing
