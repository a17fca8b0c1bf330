#include <gtest/gtest.h>

#include <cstdlib>

#include "app/WindowDriver.h"
#include "game/scene/WindowIcon.h"

namespace vellix::testing {
namespace {

// SDL's offscreen video driver gives a real window without a display.
class WindowDriverTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }
};

TEST_F(WindowDriverTest, TheWindowGetsTheIconGivenBeforeOrAfterItOpens) {
    {
        WindowDriver driver;
        driver.SetIcon(WindowIcon::Draw(32));
        if (!driver.Open()) GTEST_SKIP() << "no offscreen video driver";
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
