#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL2/SDL.h>

#include "platform/render/PixelPainter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SurfaceRasterizer.h"
#include "platform/window/WindowDriver.h"

namespace platform::testing {
namespace {

// A small round picture, as an application's icon would be.
Image32 Icon(int side) {
    PixelPainter painter(side, side);
    const float half = static_cast<float>(side) * 0.5f;
    painter.Fill(PixelPainter::Circle({half, half}, half), Rgba::FromHex(0x4dabf7));
    return painter.Take();
}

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
        driver.SetIcon(Icon(32));
        if (!driver.Open()) GTEST_SKIP() << "no dummy video driver";
        EXPECT_TRUE(driver.IconShown());
    }
    {
        WindowDriver driver;
        ASSERT_TRUE(driver.Open());
        EXPECT_FALSE(driver.IconShown());
        driver.SetIcon({});
        EXPECT_FALSE(driver.IconShown()) << "an empty picture is no icon";
        driver.SetIcon(Icon(32));
        EXPECT_TRUE(driver.IconShown());
    }
}

// With SDL's software renderer the engine draws straight into the window's framebuffer, so its
// own rasterizer and pre-scaled sprites serve the window as they serve offscreen targets; the
// framebuffer SDL makes again after a resize is the one drawn into.
TEST_F(WindowDriverTest, ASoftwareWindowIsDrawnIntoItsOwnFramebuffer) {
    WindowDriver driver;
    if (!driver.Open()) GTEST_SKIP() << "no dummy video driver";
    SDL_Surface* framebuffer = driver.Target()->Surface();
    ASSERT_NE(framebuffer, nullptr);
    EXPECT_TRUE(SurfaceRasterizer::CanDrawOn(*framebuffer));
    SDL_Window* window = SDL_RenderGetWindow(driver.Target()->Renderer());
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 300, 400);
    SDL_Surface* resized = driver.Target()->Surface();
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized, SDL_GetWindowSurface(window));
    EXPECT_EQ(resized->w, 300);
}

}  // namespace
}  // namespace platform::testing
