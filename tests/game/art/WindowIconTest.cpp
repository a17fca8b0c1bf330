/*
 * Tests the window icon both as pixels in memory and as a saved file. The drawing is checked at a
 * small, a medium and a large size for its colour, clear corners and symmetry; the file is written
 * to a scratch folder, loaded again and measured.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "game/art/WindowIcon.h"
#include "platform/render/Png.h"
#include "support/ScratchFolder.h"

namespace vellix::testing {
namespace {

std::uint32_t Alpha(std::uint32_t pixel) { return pixel >> 24; }

// A round ball: opaque and sky blue in the middle, clear in the corners, alike on every side.
TEST(WindowIconTest, IsABallCentredOnATransparentSquare) {
    for (int side : {16, 64, 256}) {
        const platform::Image32 icon = WindowIcon::Draw(side);
        ASSERT_EQ(icon.width, side);
        ASSERT_EQ(icon.height, side);
        ASSERT_EQ(icon.pixels.size(), static_cast<std::size_t>(side * side));
        const auto at = [&icon, side](int x, int y) { return icon.pixels[static_cast<std::size_t>(y * side + x)]; };
        const std::uint32_t centre = at(side / 2, side / 2);
        EXPECT_EQ(Alpha(centre), 255u) << side;
        // Blue is the lowest byte of a pixel and red the third, so the two can be compared without
        // unpacking a colour.
        EXPECT_GT(centre & 0xffu, (centre >> 16) & 0xffu) << "bluer than red at " << side;
        for (int corner : {0, side - 1}) {
            EXPECT_EQ(Alpha(at(corner, 0)), 0u) << side;
            EXPECT_EQ(Alpha(at(corner, side - 1)), 0u) << side;
        }
        // Compares alpha along the middle row and the middle column only. Pixel i is paired with
        // side - 1 - i, so at side 16 pixel 0 is matched with 15 and 7 with 8.
        for (int i = 0; i < side; ++i) {
            EXPECT_EQ(Alpha(at(i, side / 2)), Alpha(at(side - 1 - i, side / 2))) << "mirrored across, " << side;
            EXPECT_EQ(Alpha(at(side / 2, i)), Alpha(at(side / 2, side - 1 - i))) << "mirrored down, " << side;
        }
    }
}

TEST(WindowIconTest, WritesAPngOfTheAskedSize) {
    const testkit::ScratchFolder folder("window-icon");
    const std::filesystem::path path = folder.Path() / "icon.png";
    ASSERT_TRUE(WindowIcon::SavePng(path.string(), 48));
    const auto image = platform::Png::Load(path.string());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 48);
    EXPECT_EQ(image->height, 48);
    const auto centre = image->At(24, 24);
    EXPECT_GT(centre.b, centre.r);
    // The path runs through icon.png, which is a file by now, so no folder can exist there and the
    // save has to fail.
    EXPECT_FALSE(WindowIcon::SavePng((path / "no-such-folder" / "icon.png").string(), 48)) << "refused, logged";
}

}  // namespace
}  // namespace vellix::testing
