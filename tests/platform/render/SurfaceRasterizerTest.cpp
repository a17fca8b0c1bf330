#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "platform/render/SurfaceRasterizer.h"

namespace platform {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePointer Black(int width, int height) {
    SurfacePointer surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(surface.get(), nullptr, 0xff000000u);
    return surface;
}

std::uint32_t Red(const SDL_Surface& surface, int x, int y) {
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
        rasterizer.FillTriangle({centre, half}, {rim[i], half}, {rim[(i + 1) % 8], half});
    }
    rasterizer.Finish();
    for (int y = 6; y < 34; ++y) {
        for (int x = 6; x < 34; ++x) {
            ASSERT_NEAR(static_cast<int>(Red(*surface, x, y)), 128, 1) << "at " << x << ", " << y;
        }
    }
}

TEST(SurfaceRasterizerTest, DrawsOnlyInsideTheClipAndBlendsVertexColours) {
    SurfacePointer surface = Black(20, 10);
    SurfaceRasterizer rasterizer;
    rasterizer.Begin(*surface, {0, 0}, {0, 0, 10, 10});
    const ColorVertex a{{0, 0}, Rgba::FromHex(0x000000)};
    const ColorVertex b{{20, 0}, Rgba::FromHex(0xff0000)};
    const ColorVertex c{{20, 10}, Rgba::FromHex(0xff0000)};
    const ColorVertex d{{0, 10}, Rgba::FromHex(0x000000)};
    rasterizer.FillTriangle(a, b, c);
    rasterizer.FillTriangle(a, c, d);
    rasterizer.Finish();
    EXPECT_NEAR(static_cast<int>(Red(*surface, 1, 5)), 19, 2);  // x 1.5 of 20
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
    EXPECT_EQ(Red(*surface, 10, 15), 255u);
    EXPECT_EQ(Red(*surface, 15, 15), 0u);             // the corner of the box around the disc
    const std::uint32_t rim = Red(*surface, 10, 16);  // centre 6 pixels out: half covered
    EXPECT_GT(rim, 60u);
    EXPECT_LT(rim, 200u);
}

}  // namespace
}  // namespace platform
