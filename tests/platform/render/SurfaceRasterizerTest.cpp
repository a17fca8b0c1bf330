/*
 * Checks how SurfaceRasterizer turns triangles, discs and copied images into pixels, by drawing
 * into SDL surfaces in memory. The smaller tests start from an opaque black surface, call Begin
 * with a clip, add shapes, call Finish and then read single pixels back through their red channel.
 * The last test sends one sequence of shapes down two routes, a TriangleBatch flushed to an
 * offscreen target and a rasterizer called directly, and compares the surfaces row by row. Finish
 * or Flush has to come before the pixels are read, since shapes may still be queued until then.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/render/RenderTarget.h"
#include "platform/render/SurfaceRasterizer.h"
#include "platform/render/TriangleBatch.h"

namespace platform {
namespace {

// SDL allocates the surface, so unique_ptr has to release it through SDL_FreeSurface and not
// through delete.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePointer Black(int width, int height) {
    SurfacePointer surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    // The fill value is a raw ARGB8888 pixel: alpha full, colours zero. Red depends on the same
    // layout.
    SDL_FillRect(surface.get(), nullptr, 0xff000000u);
    return surface;
}

std::uint32_t Red(const SDL_Surface& surface, int x, int y) {
    // Pitch counts bytes and may exceed width * 4, so the row offset is added to a byte pointer
    // before the cast to 32-bit pixels.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
    return (row[x] >> 16) & 0xff;
}

TEST(SurfaceRasterizerTest, TrianglesSharingEdgesBlendEachPixelOnce) {
    // A fan of triangles around an off-grid centre, half-transparent: a seam would blend twice
    // (brighter) and a gap not at all (black).
    SurfacePointer surface = Black(40, 40);
    SurfaceRasterizer rasterizer;
    rasterizer.Begin(*surface, {0, 0}, {0, 0, 40, 40});
    const Rgba half = Rgba::FromHex(0xffffff, 0.5f);
    const Vec2 centre{19.3f, 20.7f};
    const Vec2 rim[] = {{2.5f, 2.5f},   {20.0f, 1.0f},  {37.5f, 2.5f}, {38.0f, 20.5f},
                        {37.5f, 37.5f}, {20.0f, 39.0f}, {2.5f, 37.5f}, {1.0f, 20.5f}};
    for (int i = 0; i < 8; ++i) {
        // The modulo closes the fan: at i = 7 the triangle joins rim[7] to rim[0].
        rasterizer.FillTriangle({centre, half}, {rim[i], half}, {rim[(i + 1) % 8], half});
    }
    rasterizer.Finish();
    // One blend of half-clear white over black gives about 128, two would give about 191 and none
    // 0. The square from 6 to 33 lies well inside the rim, so the outline's own edge pixels play
    // no part.
    for (int y = 6; y < 34; ++y) {
        for (int x = 6; x < 34; ++x) {
            ASSERT_NEAR(static_cast<int>(Red(*surface, x, y)), 128, 1) << "at " << x << ", " << y;
        }
    }
}

TEST(SurfaceRasterizerTest, DrawsOnlyInsideTheClipAndBlendsVertexColours) {
    SurfacePointer surface = Black(20, 10);
    SurfaceRasterizer rasterizer;
    // The clip is the left 10 columns, while the two triangles below cover all 20.
    rasterizer.Begin(*surface, {0, 0}, {0, 0, 10, 10});
    const ColorVertex a{{0, 0}, Rgba::FromHex(0x000000)};
    const ColorVertex b{{20, 0}, Rgba::FromHex(0xff0000)};
    const ColorVertex c{{20, 10}, Rgba::FromHex(0xff0000)};
    const ColorVertex d{{0, 10}, Rgba::FromHex(0x000000)};
    rasterizer.FillTriangle(a, b, c);
    rasterizer.FillTriangle(a, c, d);
    rasterizer.Finish();
    EXPECT_NEAR(static_cast<int>(Red(*surface, 1, 5)), 19, 2);  // x 1.5 of 20
    // Pixel 9 has its centre at 9.5, and 9.5 / 20 * 255 is about 121. Pixel 15 would be about 198
    // if the clip did not stop it.
    EXPECT_NEAR(static_cast<int>(Red(*surface, 9, 5)), 121, 2);
    EXPECT_EQ(Red(*surface, 15, 5), 0u) << "outside the clip";
}

TEST(SurfaceRasterizerTest, DiscsAreRoundWithASoftRim) {
    SurfacePointer surface = Black(21, 21);
    SurfaceRasterizer rasterizer;
    rasterizer.Begin(*surface, {0, 0}, {0, 0, 21, 21});
    rasterizer.FillDisc({10.5f, 10.5f}, 6.0f, Rgba::FromHex(0xff0000));
    rasterizer.Finish();
    EXPECT_EQ(Red(*surface, 10, 10), 255u);
    // This pixel's centre is 5 from the disc's centre, a whole pixel inside the radius, so the
    // soft rim must not reach it.
    EXPECT_EQ(Red(*surface, 10, 15), 255u);
    EXPECT_EQ(Red(*surface, 15, 15), 0u);             // the corner of the box around the disc
    const std::uint32_t rim = Red(*surface, 10, 16);  // centre 6 pixels out: half covered
    EXPECT_GT(rim, 60u);
    EXPECT_LT(rim, 200u);
}

// Thousands of overlapping half-clear shapes of every kind, with a clear among them, flushed
// from a batch (which hands them to the rasterizer in parts side by side) and queued one by one:
// the same pixels, so no part loses, repeats or reorders a shape at its ends.
TEST(SurfaceRasterizerTest, ShapesQueuedInPartsDrawWhatTheyDrawQueuedOneByOne) {
    constexpr int kWidth = 96;
    constexpr int kHeight = 160;
    std::unique_ptr<RenderTarget> target = RenderTarget::CreateOffscreen(kWidth, kHeight);
    ASSERT_NE(target, nullptr);
    SurfacePointer alone = Black(kWidth, kHeight);
    SurfaceRasterizer rasterizer;
    rasterizer.Begin(*alone, {0, 0}, {0, 0, kWidth, kHeight});
    TriangleBatch batch;
    std::vector<std::uint32_t> pixels(6 * 5);
    // Alpha climbs from 0x40 to 0xd1 and no channel carries into the next, so the image holds 30
    // different opacities.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint32_t>(0x40a0c0e0u + i * 0x05030201u);
    const Image32 image{6, 5, pixels};
    const Image32 white{4, 4, std::vector<std::uint32_t>(16, 0x80ffffffu)};
    for (int i = 0; i < 3000; ++i) {
        // The multipliers scatter the shapes, and some hang over an edge: i = 3 lands at (15.3,
        // 159.6), which leaves one row of its 5-row image inside.
        const Vec2 at{static_cast<float>((i * 37) % kWidth) + 0.3f, static_cast<float>((i * 53) % kHeight) + 0.6f};
        const Rgba color = Rgba::FromHex(0x102030u + static_cast<std::uint32_t>(i) * 0x0b0705u, 0.4f);
        const ColorVertex a{at, color};
        const ColorVertex b{at + Vec2{9.0f, 2.0f}, color.WithAlpha(0.7f)};
        const ColorVertex c{at + Vec2{7.0f, 11.0f}, color};
        const ColorVertex d{at + Vec2{-1.0f, 8.0f}, color.WithAlpha(0.2f)};
        // The second clear comes after 1699 shapes, so it must keep its place between those before
        // and those after it.
        if (i == 0 || i == 1700) {
            batch.AddClear(color);
            rasterizer.Clear(color);
            continue;
        }
        switch (i % 5) {
            case 0:
                // C++ leaves the order of these AddVertex calls open, but each result goes to its
                // own parameter, so the corners stay a, b, c, d.
                batch.AddQuad(batch.AddVertex(a), batch.AddVertex(b), batch.AddVertex(c), batch.AddVertex(d));
                rasterizer.FillQuad(a, b, c, d);
                break;
            case 1:
                batch.AddTriangle(batch.AddVertex(a), batch.AddVertex(b), batch.AddVertex(c));
                rasterizer.FillTriangle(a, b, c);
                break;
            case 2:
                batch.AddDisc(at, 3.5f, color);
                rasterizer.FillDisc(at, 3.5f, color);
                break;
            case 3:
                batch.AddCopy(image, static_cast<int>(at.x), static_cast<int>(at.y));
                rasterizer.Blit(image, static_cast<int>(at.x), static_cast<int>(at.y));
                break;
            default:
                batch.AddTintedCopy(white, static_cast<int>(at.x), static_cast<int>(at.y), 0xc0ff8040u);
                rasterizer.BlitTinted(white, static_cast<int>(at.x), static_cast<int>(at.y), 0xc0ff8040u);
                break;
        }
    }
    batch.Flush(*target, {0, 0, kWidth, kHeight});
    rasterizer.Finish();
    const SDL_Surface& flushed = *target->Surface();
    for (int y = 0; y < kHeight; ++y) {
        const auto* left = static_cast<const std::uint8_t*>(flushed.pixels) + y * flushed.pitch;
        const auto* right = static_cast<const std::uint8_t*>(alone->pixels) + y * alone->pitch;
        // The match is exact, alpha included. Bytes past the visible width are left out, as row
        // padding may differ.
        ASSERT_EQ(std::memcmp(left, right, kWidth * 4), 0) << "row " << y;
    }
}

}  // namespace
}  // namespace platform
