#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "end_to_end/PrivateFolderTest.h"
#include "platform/core/Log.h"
#include "platform/render/Png.h"

namespace vellix::testing {
namespace {

class ScreenshotWriteTest : public PrivateFolderTest {
protected:
    int RunTo(const std::string& screenshot) {
        GameOptions options;
        options.headless = true;
        options.seconds = 0.2;
        options.seed = 1;
        options.dataDirectory = (folder_ / "data").string();
        options.screenshot = screenshot;
        return GameApp(options).Run();
    }
};

// A screenshot that cannot be written whole (a full device, a file nobody may write) fails the
// run with exit code 1 and a log line; a good one is a whole PNG.
TEST_F(ScreenshotWriteTest, AnUnwritableScreenshotExitsOneWithALogLine) {
    for (const char* target : {"/dev/full", "/proc/version"}) {
        SCOPED_TRACE(target);
        platform::LogCapture log;
        EXPECT_EQ(RunTo(target), GameApp::kOutputFailedExitCode);
        EXPECT_TRUE(log.Contains(std::string("Cannot save ") + target));
    }
    const std::string good = (folder_ / "shot.png").string();
    EXPECT_EQ(RunTo(good), 0);
    const auto image = platform::Png::Load(good);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 540);
}

// The data folder the game makes for the player is the player's alone.
TEST_F(ScreenshotWriteTest, TheDataFolderTheGameMakesIsPrivate) {
    ASSERT_EQ(RunTo((folder_ / "shot.png").string()), 0);
    struct stat status {};
    ASSERT_EQ(stat((folder_ / "data").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace vellix::testing
