/*
 * Builds the play field's sprites on the first call to Shared and returns the same object on later
 * calls. The ball and the plain shapes come from other factories, while the backdrop is painted
 * here, pixel by pixel, from a colour function.
 */
#include "game/art/GameArt.h"

#include <functional>

#include "platform/core/Math.h"
#include "game/art/GameSprites.h"
#include "platform/render/SpriteFactory.h"

namespace vellix {

using platform::Image32;
using platform::Rgba;

namespace {

std::uint32_t Pack(Rgba colour) {
    // Alpha takes the top byte, then red, green and blue. Widening to 32 bits comes first because
    // a byte would be promoted to int, which a large alpha shifted by 24 overflows.
    return (std::uint32_t{platform::ChannelToByte(colour.a)} << 24) |
           (std::uint32_t{platform::ChannelToByte(colour.r)} << 16) |
           (std::uint32_t{platform::ChannelToByte(colour.g)} << 8) | std::uint32_t{platform::ChannelToByte(colour.b)};
}

/// Paints every pixel from its centre in 0..1 coordinates (y up).
Image32 Paint(int width, int height, const std::function<Rgba(float, float)>& shade) {
    Image32 image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width;
            // Row 0 is the top, so v is flipped: with 128 rows the first gets about 0.996 and the
            // last about 0.004.
            const float v = 1.0f - (y + 0.5f) / height;
            image.pixels[static_cast<std::size_t>(y) * width + x] = Pack(shade(u, v));
        }
    }
    return image;
}

platform::SpriteRef MakeSprite(const char* name, Image32 image, float pixelsPerUnit) {
    return std::make_shared<platform::Sprite>(name, std::move(image), pixelsPerUnit);
}

}  // namespace

const GameArt& GameArt::Shared() {
    static const GameArt art = [] {
        GameArt made;
        made.ball = GameSprites::Ball(128, 128.0f / 5.0f);
        // Shapes in UI units of the factory (100 to a world unit); the field scales them to size.
        made.roundedSlab = platform::SpriteFactory::RoundedRect(100.0f, 25.0f, 12.5f);
        made.circle = platform::SpriteFactory::Circle(100.0f);
        made.glow = platform::SpriteFactory::SoftDot();
        made.bar = platform::SpriteFactory::RoundedRect(160.0f, 24.0f, 12.0f);
        // The colour changes with height only, so 8 columns are enough. At 8 pixels per unit the
        // sprite is 1 unit wide and 16 tall, darker at the bottom.
        made.backdrop = MakeSprite(
            "Backdrop",
            Paint(8, 128,
                  [](float, float v) { return platform::Lerp(Rgba::FromHex(0x0b0f2a), Rgba::FromHex(0x1b2456), v); }),
            8.0f);
        return made;
    }();
    return art;
}

}  // namespace vellix
