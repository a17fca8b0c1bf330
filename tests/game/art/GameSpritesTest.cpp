/*
 * Checks the game's drawn pictures pixel by pixel. One test gathers every ball, icon and badge and
 * demands a common size, clear corners, enough solid pixels and no two alike. The other looks at
 * the shading and the rim of the plain ball, which has to stay pale enough to be tinted.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/art/GameSprites.h"

namespace vellix {
namespace {

using platform::Image32;
using platform::SpriteRef;
using platform::Vec2;

// Pixels are stored row by row with alpha in the top byte, so a top byte of 0x80 gives 128 / 255,
// about 0.5.
float Alpha(const Image32& image, int x, int y) {
    return static_cast<float>(image.pixels[static_cast<std::size_t>(y * image.width + x)] >> 24) / 255.0f;
}

// The mean of the three colour bytes, scaled to 0..1; alpha is left out, so a clear pixel can
// still count as bright.
float Brightness(const Image32& image, int x, int y) {
    const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y * image.width + x)];
    return static_cast<float>(((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff)) / (3.0f * 255.0f);
}

// The casts rely on each enum running from 0 without gaps and ending in Count. A design added
// before Count is then covered without a change here.
std::vector<SpriteRef> Everything() {
    std::vector<SpriteRef> all;
    for (int i = 0; i < static_cast<int>(BallSkin::Count); ++i)
        all.push_back(GameSprites::Ball(static_cast<BallSkin>(i)));
    for (int i = 0; i < static_cast<int>(IconKind::Count); ++i)
        all.push_back(GameSprites::Icon(static_cast<IconKind>(i)));
    for (int i = 0; i < static_cast<int>(BadgeKind::Count); ++i)
        all.push_back(GameSprites::Badge(static_cast<BadgeKind>(i)));
    return all;
}

TEST(GameSpritesTest, EveryDesignIsDrawnDistinctWithAClearBackground) {
    // Whole pixel arrays are the set's keys, so two designs with identical pixels collapse into
    // one and the size falls short.
    std::set<std::vector<std::uint32_t>> distinct;
    for (const SpriteRef& sprite : Everything()) {
        ASSERT_EQ(sprite->Width(), GameSprites::kSide) << sprite->Name();
        ASSERT_EQ(sprite->Height(), GameSprites::kSide) << sprite->Name();
        EXPECT_EQ(sprite->WorldSize(), Vec2(1, 1)) << sprite->Name();
        EXPECT_EQ(Alpha(sprite->Pixels(), 0, 0), 0.0f) << sprite->Name() << ": corners are see-through";
        int opaque = 0;
        for (const std::uint32_t pixel : sprite->Pixels().pixels) opaque += (pixel >> 24) == 0xff ? 1 : 0;
        EXPECT_GT(opaque, 400) << sprite->Name() << " draws something";
        distinct.insert(sprite->Pixels().pixels);
    }
    EXPECT_EQ(distinct.size(), Everything().size()) << "no two designs look the same";
    EXPECT_EQ(GameSprites::Ball(), GameSprites::Ball(BallSkin::Classic)) << "made once, then shared";
}

TEST(GameSpritesTest, PlainBallIsALightShadedSphereSoThatATintColoursIt) {
    // No SpriteRef is held here, so the reference relies on GameSprites keeping its shared copy
    // alive.
    const Image32& ball = GameSprites::Ball()->Pixels();
    const int middle = GameSprites::kSide / 2;
    EXPECT_EQ(Alpha(ball, middle, middle), 1.0f);
    EXPECT_GT(Brightness(ball, middle - 20, middle - 20), 0.9f) << "lit side";
    EXPECT_LT(Brightness(ball, middle + 40, middle + 40), Brightness(ball, middle, middle)) << "shade side";
    EXPECT_GT(Brightness(ball, middle + 40, middle + 40), 0.35f) << "still light enough to take a tint";
    // The rim is smooth: pixels along it are partly covered.
    int partial = 0;
    // Neither clear nor solid: only pixels with an alpha from 1 to 254 count.
    for (const std::uint32_t pixel : ball.pixels) partial += (pixel >> 24) > 0 && (pixel >> 24) < 255 ? 1 : 0;
    EXPECT_GT(partial, 200);
}

}  // namespace
}  // namespace vellix
