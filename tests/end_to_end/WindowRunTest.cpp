#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameApp.h"
#include "end_to_end/PrivateFolderTest.h"
#include "platform/core/Log.h"

namespace vellix {
namespace {

// A real window run on SDL's dummy video driver and its own software renderer (no display
// needed), with the sound on SDL's dummy audio driver.
class WindowRunTest : public testing::PrivateFolderTest {
protected:
    void SetUp() override {
        PrivateFolderTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        PrivateFolderTest::TearDown();
    }
};

// --json prints the summary at the end of a window run as it does headless; Escape on the menu
// ends the run then and there.
TEST_F(WindowRunTest, AWindowRunPrintsItsSummaryWithJsonAndEndsAtEscapeOnTheMenu) {
    std::ofstream(folder_ / "quit.txt") << "at 0.5 key press Escape\n";
    GameOptions options;
    options.json = true;
    options.seconds = 20.0;
    options.dataDirectory = (folder_ / "data").string();
    options.script = (folder_ / "quit.txt").string();
    platform::LogCapture log;
    ::testing::internal::CaptureStdout();
    const int code = GameApp(options).Run();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    if (log.Contains("running headless instead")) GTEST_SKIP() << "no dummy video driver";
    ASSERT_FALSE(printed.empty()) << "nothing printed";
    const nlohmann::json summary = nlohmann::json::parse(printed, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << printed;
    for (const char* key :
         {"score", "highScore", "shots", "returns", "gameOverAt", "frames", "frameMsMedian", "frameMsP99"}) {
        EXPECT_TRUE(summary.contains(key)) << key;
    }
    EXPECT_GT(summary["frames"].get<int>(), 0);
    EXPECT_LT(summary["frames"].get<int>(), 60 * 2) << "the window stayed open after Escape on the menu";
    EXPECT_EQ(summary["gameOverAt"], nullptr);
}

}  // namespace
}  // namespace vellix
