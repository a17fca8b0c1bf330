// The images the painter keeps: prepared sprites within a byte bound, filled looks cut from the
// unfilled image, strings coloured as they are copied, and no image made again while what a
// screen shows stays the same.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/FramePainter.h"
#include "platform/render/OffscreenScene.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteVariantCache.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextMesh.h"
#include "platform/render/internal/SpriteResampler.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

using testing::OffscreenScene;

Sprite Noise(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (i % 7 == 0 ? 0x80000000u : 0xff000000u) | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    return Sprite("noise", Image32{width, height, pixels}, 16.0f);
}

SpriteLook Look(int side, std::uint32_t tint) {
    SpriteLook look;
    look.width = look.height = side;
    look.tint = tint;
    return look;
}

// Forty 64-pixel looks (16 KB each) drawn one frame each through a cache bounded at 200 KB: between
// frames it never holds more; a look drawn every frame is never made again; the first look,
// let go long since, comes back with the very same pixels.
TEST(SpriteVariantCacheTest, StaysWithinItsByteBoundAndMakesALookGoneTheSameAgain) {
    const Sprite sprite = Noise(32, 32);
    SpriteVariantCache cache(nullptr, true, 200u << 10);
    const SpriteLook first = Look(64, 0xffff8040u);
    const SpriteLook everyFrame = Look(48, 0xc0ffffffu);
    const std::vector<std::uint32_t> firstPixels = cache.Get(sprite, first)->pixels.pixels;
    for (int frame = 0; frame < 40; ++frame) {
        ASSERT_NE(cache.Get(sprite, everyFrame), nullptr);
        ASSERT_NE(cache.Get(sprite, Look(64, 0xff000000u | static_cast<std::uint32_t>(frame + 1) * 0x030507u)),
                  nullptr);
        cache.Trim();
        EXPECT_LE(cache.Bytes(), cache.ByteBudget()) << "frame " << frame;
    }
    EXPECT_EQ(cache.MadeCount(), 42u) << "the look drawn every frame is kept";
    // Drawn since the last Trim: none yet; in the frame before: the two looks of frame 39.
    EXPECT_EQ(cache.BytesDrawnWithin(1), 0u);
    EXPECT_GE(cache.BytesDrawnWithin(2), (48u * 48u + 64u * 64u) * 4u);
    EXPECT_LT(cache.BytesDrawnWithin(2), (48u * 48u + 64u * 64u) * 4u + 1024u);
    EXPECT_EQ(cache.BytesDrawnWithin(1000), cache.Bytes());
    const SpriteVariantCache::Variant* again = cache.Get(sprite, first);
    EXPECT_EQ(cache.MadeCount(), 43u) << "the first look had been let go";
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->pixels.pixels == firstPixels);
}

// A filled look is cut from the unfilled image: the same pixels as making it whole at that fill.
TEST(SpriteVariantCacheTest, AFilledLookIsTheImageMadeAtThatFill) {
    const Sprite sprite = Noise(40, 40);
    SpriteVariantCache cache(nullptr, true);
    for (const FillMethod fill : {FillMethod::Horizontal, FillMethod::Radial360}) {
        for (const auto& [turnStep, flipX] : {std::tuple{0, false}, std::tuple{9, true}}) {
            for (const int fillStep : {1, 250, 512, 777, 1023, 1024}) {
                SpriteLook look = Look(83, 0xe0a0ffc0u);
                look.turnSteps = 64;
                look.turnStep = turnStep;
                look.flipX = flipX;
                look.fill = fill;
                look.fillStep = fillStep;
                const SpriteVariantCache::Variant* cut = cache.Get(sprite, look);
                ASSERT_NE(cut, nullptr);
                EXPECT_TRUE(cut->pixels.pixels == SpriteResampler::Render(sprite, look).pixels)
                    << "fill " << static_cast<int>(fill) << " turn " << turnStep << " step " << fillStep;
            }
        }
    }
}

// A filled look goes at the first Trim after a frame it was not drawn in, an unfilled one stays;
// filled looks pushed out by the byte bound while still drawn leave nothing behind (the next
// Trims look at what is left of them).
TEST(SpriteVariantCacheTest, AFilledLookGoesOnceNotDrawnAndTheBoundMayTakeItFirst) {
    const Sprite sprite = Noise(32, 32);
    SpriteVariantCache cache(nullptr, true, 60u << 10);
    SpriteLook filled = Look(64, 0xffffffffu);
    filled.fill = FillMethod::Horizontal;
    for (int frame = 0; frame < 6; ++frame) {
        // The unfilled image the fills are cut from and three 16 KB looks a frame in a 60 KB
        // bound: one of the looks goes at each Trim.
        for (const int step : {100 + frame, 400 + frame}) {
            filled.fillStep = step;
            ASSERT_NE(cache.Get(sprite, filled), nullptr);
        }
        ASSERT_NE(cache.Get(sprite, Look(64, 0xff102030u)), nullptr);
        cache.Trim();
        EXPECT_LE(cache.Bytes(), cache.ByteBudget()) << "frame " << frame;
    }
    ASSERT_NE(cache.Get(sprite, Look(64, 0xff102030u)), nullptr);
    cache.Trim();
    EXPECT_EQ(cache.Count(), 1u) << "only the unfilled look drawn again is kept";
    const std::uint64_t made = cache.MadeCount();
    ASSERT_NE(cache.Get(sprite, Look(64, 0xff102030u)), nullptr);
    EXPECT_EQ(cache.MadeCount(), made);
}

// A string rendered once in white and coloured as it is copied has the pixels SDL_ttf gives it
// rendered in that colour, its alpha scaled by the colour's.
TEST(TextCacheTest, AColouredStringIsWhatSdlTtfRendersInThatColour) {
    Runtime runtime;
    FontLibrary fonts;
    TextCache texts(nullptr, fonts, true);
    for (const std::string text : {"+12", "VELLIX", "Two\nlines"}) {
        const TextCache::Rendered* white = texts.Get(text, 40, true, 1);
        ASSERT_NE(white, nullptr);
        for (const std::uint32_t color : {0xffffffffu, 0xff4dc4ffu, 0x80ff4d4du, 0x11336699u}) {
            const SDL_Color ink{static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                                static_cast<Uint8>(color), 255};
            TTF_Font* font = fonts.Get(40, true);
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
            SDL_Surface* made = text.find('\n') == std::string::npos
                                    ? TTF_RenderUTF8_Blended(font, text.c_str(), ink)
                                    : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), ink, 0);
            ASSERT_NE(made, nullptr);
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(made);
            ASSERT_EQ(argb->w, white->width);
            ASSERT_EQ(argb->h, white->height);
            int differing = 0;
            for (int y = 0; y < argb->h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    std::uint32_t expected = row[x];
                    const std::uint32_t alpha = color >> 24;
                    if (alpha < 255) expected = ((expected >> 24) * alpha + 127) / 255 << 24 | (expected & 0xffffffu);
                    const std::uint32_t tinted =
                        TextCache::Tinted(white->pixels.pixels[static_cast<std::size_t>(y * argb->w + x)], color);
                    // A clear pixel is skipped whatever its colour.
                    if ((expected >> 24) == 0 && (tinted >> 24) == 0) continue;
                    differing += expected != tinted ? 1 : 0;
                }
            }
            SDL_FreeSurface(argb);
            EXPECT_EQ(differing, 0) << text << " in " << std::hex << color;
        }
    }
    EXPECT_EQ(texts.MadeCount(), 3u) << "each string rendered once, whatever its colours";
}

// A screen whose labels and pictures stay as they are, beside labels that fade or walk through
// colours and a world text that fades, makes no image once its first frame is drawn.
TEST(ImagesMadeTest, AStillOrFadingScreenMakesNothingFrameAfterFrame) {
    OffscreenScene scene(270, 480);
    scene.AddCamera({0, 0}, 5.0f, Rgba::FromHex(0x101020));
    SceneObject* canvasObject = scene.GetScene().CreateObject("canvas");
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution({270, 480});
    std::vector<Text*> labels;
    for (int i = 0; i < 6; ++i) {
        SceneObject* object = scene.GetScene().CreateObject("label", canvasObject);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchor({0.5f, 0.9f - 0.12f * static_cast<float>(i)});
        rect->SetSizeDelta({200, 40});
        labels.push_back(object->AddComponent<Text>("Label " + std::to_string(i)));
        SceneObject* picture = scene.GetScene().CreateObject("picture", canvasObject);
        auto* pictureRect = picture->AddComponent<RectTransform>();
        pictureRect->SetAnchor({0.2f, 0.9f - 0.12f * static_cast<float>(i)});
        pictureRect->SetSizeDelta({30, 30});
        picture->AddComponent<Image>(OffscreenScene::Square(0xff80c0ffu, 16, 16))->SetColor(Rgba::FromHex(0x40ff80));
    }
    SceneObject* world = scene.GetScene().CreateObject("points");
    auto* points = world->AddComponent<TextMesh>();
    points->SetText("+3");
    const auto painter = [] { return RenderModule::Current()->Painter().ImagesMade(); };
    scene.Frame();
    const std::uint64_t afterFirst = painter();
    EXPECT_GT(afterFirst, 0u);
    for (int frame = 1; frame <= 30; ++frame) {
        const float progress = static_cast<float>(frame) / 30.0f;
        labels[0]->SetColor(Rgba::White().WithAlpha(1.0f - progress));
        labels[1]->SetColor(Rgba{progress, 0.3f, 1.0f - progress, 1.0f});
        points->SetColor(Rgba::FromHex(0xffe14d).WithAlpha(1.0f - progress));
        scene.Frame();
    }
    EXPECT_EQ(painter(), afterFirst);
}

}  // namespace
}  // namespace platform
