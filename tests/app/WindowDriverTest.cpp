#include <gtest/gtest.h>

#include <cstdlib>

#include "app/WindowDriver.h"
#include "game/art/WindowIcon.h"

namespace vellix::testing {
namespace {

// SDL's dummy video driver gives a window without a display; SDL's own software renderer
// keeps the system's GL driver (and what it never frees) out of the test.
class WindowDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
    }
};

TEST_F(WindowDriverTest, TheWindowGetsTheIconGivenBeforeOrAfterItOpens) {
    {
        WindowDriver driver;
        driver.SetIcon(WindowIcon::Draw(32));
        if (!driver.Open()) GTEST_SKIP() << "no dummy video driver";
        EXPECT_TRUE(driver.IconShown());
    }
    {
        WindowDriver driver;
        ASSERT_TRUE(driver.Open());
        EXPECT_FALSE(driver.IconShown());
        driver.SetIcon({});
        EXPECT_FALSE(driver.IconShown()) << "an empty picture is no icon";
        driver.SetIcon(WindowIcon::Draw(32));
        EXPECT_TRUE(driver.IconShown());
    }
}

}  // namespace
}  // namespace vellix::testing
