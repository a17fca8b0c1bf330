/*
 * Checks how a 540 by 960 screen is fitted into outputs of other shapes, and that drawing stays
 * inside the fitted box. The first test compares the box and the Screen size with worked-out
 * numbers; the second renders one red frame, reads it back through ScreenCapture, then looks at
 * the target's own surface to see the bars as well.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScreenCapture.h"

namespace platform {
namespace {

struct FitCase {
    int outputWidth, outputHeight;
    PixelBox expected;
};

TEST(LetterboxTest, TheScreenIsTheLargestCentredPortraitRectangle) {
    platform::Runtime runtime;
    // The short side limits the fit and fractions are dropped. For 1920x1080 the width is 1080 *
    // 540 / 960 = 607.5, so 607, and the left bar is (1920 - 607) / 2 = 656. For 600x2000 the
    // height is 600 * 960 / 540, so 1066, with 467 above.
    for (const FitCase& c : {FitCase{540, 960, {0, 0, 540, 960}}, FitCase{1080, 1920, {0, 0, 1080, 1920}},
                             FitCase{1920, 1080, {656, 0, 607, 1080}}, FitCase{600, 2000, {0, 467, 600, 1066}}}) {
        auto target = RenderTarget::CreateOffscreen(c.outputWidth, c.outputHeight);
        ASSERT_TRUE(target);
        target->FitScreen(540, 960);
        const PixelBox box = target->ScreenBox();
        EXPECT_EQ(box.x, c.expected.x) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(box.y, c.expected.y) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(box.width, c.expected.width) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(box.height, c.expected.height) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(Screen::Width(), c.expected.width);
        EXPECT_EQ(Screen::Height(), c.expected.height);
    }
}

TEST(LetterboxTest, DrawingAndCaptureKeepToTheScreenAndTheBarsStayBlack) {
    platform::Runtime runtime;
    auto target = RenderTarget::CreateOffscreen(300, 200);
    ASSERT_TRUE(target);
    target->FitScreen(540, 960);  // a 112 × 200 screen 94 pixels from the left
    {
        Engine engine;
        engine.AddModule(std::make_unique<RenderModule>(*target));
        SceneObject* eye = engine.ActiveScene().CreateObject("camera");
        eye->AddComponent<Camera>()->SetBackgroundColor(Rgba::FromHex(0xff0000));
        engine.RunFrames(1);
        // Read while the engine and its render module still exist. The capture has the size of the
        // fitted screen, not of the 300x200 output, so (111, 199) is its last pixel.
        const auto frame = ScreenCapture::ReadPixels();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, 112);
        EXPECT_EQ(frame->height, 200);
        EXPECT_EQ(frame->At(0, 0), (RgbImage::Rgb{255, 0, 0}));
        EXPECT_EQ(frame->At(111, 199), (RgbImage::Rgb{255, 0, 0}));
    }
    const SDL_Surface* surface = target->Surface();
    const auto pixel = [surface](int x, int y) {
        // The pitch counts bytes, so the row is found on a byte pointer before the cast to 32-bit
        // pixels; the mask leaves the top byte out of the comparison.
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                      y * surface->pitch)[x] &
               0x00ffffffu;
    };
    // The screen covers columns 94 to 205, so x = 10 and x = 290 fall in the bars and x = 150
    // inside.
    EXPECT_EQ(pixel(10, 100), 0x000000u) << "left bar";
    EXPECT_EQ(pixel(290, 100), 0x000000u) << "right bar";
    EXPECT_EQ(pixel(150, 100), 0xff0000u);
}

}  // namespace
}  // namespace platform
