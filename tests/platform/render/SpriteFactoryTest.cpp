/*
 * Checks the size, edge coverage and reuse of the shapes made for the UI by reading the alpha of
 * single pixels.
 */
#include <gtest/gtest.h>

#include "platform/render/SpriteFactory.h"

namespace platform {
namespace {

float Alpha(const Image32& image, int x, int y) {
    return static_cast<float>(image.pixels[static_cast<std::size_t>(y * image.width + x)] >> 24) / 255.0f;
}

TEST(SpriteFactoryTest, UiShapesAreDrawnAtTwiceTheirSize) {
    const SpriteRef panel = SpriteFactory::RoundedRect(100, 40, 10);
    EXPECT_EQ(panel->Width(), 200);
    EXPECT_EQ(panel->Height(), 80);
    EXPECT_EQ(Alpha(panel->Pixels(), 0, 0), 0.0f) << "rounded corner";
    // Column 100 is the middle of the 200-pixel top edge, far from either rounded corner.
    EXPECT_EQ(Alpha(panel->Pixels(), 100, 0), 1.0f) << "straight edge";
    // SpriteRef is a shared pointer, so equality here means that the same arguments return the
    // same sprite object.
    EXPECT_EQ(SpriteFactory::RoundedRect(100, 40, 10), panel);
    const SpriteRef dot = SpriteFactory::Circle(30);
    EXPECT_EQ(dot->Width(), 60);
    EXPECT_EQ(Alpha(dot->Pixels(), 30, 30), 1.0f);
}

}  // namespace
}  // namespace platform
