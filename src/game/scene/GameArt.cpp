/*
 * Paints the game's sprites in code, pixel by pixel, and keeps one set of them for the whole
 * process. Shared builds the set on its first call: each shape is a small function from a 0..1
 * position to a colour, which Paint runs over an image and MakeSprite wraps with its scale. White
 * or grey shapes leave the colour to whoever draws them; edges are softened through Coverage.
 */
#include "game/scene/GameArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"
#include "platform/render/SpriteFactory.h"

namespace vellix {

using platform::Image32;
using platform::Rgba;

namespace {

// Alpha goes in the top byte, then red, green and blue, so opaque red becomes 0xffff0000.
std::uint32_t Pack(Rgba colour) {
    return (std::uint32_t{platform::ChannelToByte(colour.a)} << 24) | (std::uint32_t{platform::ChannelToByte(colour.r)} << 16) |
           (std::uint32_t{platform::ChannelToByte(colour.g)} << 8) | std::uint32_t{platform::ChannelToByte(colour.b)};
}

/// Paints every pixel from its centre in 0..1 coordinates (y up).
Image32 Paint(int width, int height, const std::function<Rgba(float, float)>& shade) {
    Image32 image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width;
            // Row 0 is the top of the image, so v is flipped: in a 128-row image row 0 gets v of
            // about 0.996.
            const float v = 1.0f - (y + 0.5f) / height;
            image.pixels[static_cast<std::size_t>(y) * width + x] = Pack(shade(u, v));
        }
    }
    return image;
}

/// Coverage of a shape edge at signed distance d (in pixels, negative inside): a one-pixel ramp.
float Coverage(float distancePixels) { return platform::Clamp01(0.5f - distancePixels); }

platform::SpriteRef MakeSprite(const char* name, Image32 image, float pixelsPerUnit) {
    return std::make_shared<platform::Sprite>(name, std::move(image), pixelsPerUnit);
}

platform::SpriteRef Capsule(const char* name, int width, int height, bool sheen) {
    const float radius = height * 0.5f;
    return MakeSprite(name, Paint(width, height, [=](float u, float v) {
                          const float px = u * width, py = v * height;
                          // Clamping to the middle segment gives round ends and straight sides.
                          // For 64 by 16 the radius is 8 and cx stays in 8..56; width must not be
                          // less than height, or the clamp range turns over.
                          const float cx = platform::Clamp(px, radius, width - radius);
                          const float distance = std::hypot(px - cx, py - radius) - radius;
                          const float light = sheen ? 0.82f + 0.18f * v : 1.0f;
                          return Rgba(light, light, light, Coverage(distance));
                      }),
                      static_cast<float>(width));
}

}  // namespace

const GameArt& GameArt::Shared() {
    static const GameArt art = [] {
        GameArt made;
        made.ball = platform::SpriteFactory::Ball(128, 128.0f / 5.0f);
        made.square = MakeSprite("Square", Paint(8, 8, [](float, float) { return Rgba::White(); }), 8.0f);
        made.roundedSlab = Capsule("Slab", 64, 16, false);
        made.circle = MakeSprite("Circle", Paint(64, 64, [](float u, float v) {
                                     // A radius of 31 in a 64-pixel image leaves a pixel of
                                     // margin, so the soft edge is not cut off.
                                     const float distance = std::hypot(u - 0.5f, v - 0.5f) * 64.0f - 31.0f;
                                     return Rgba(1, 1, 1, Coverage(distance));
                                 }),
                                 64.0f);
        made.glow = MakeSprite("Glow", Paint(64, 64, [](float u, float v) {
                                   const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
                                   const float a = platform::Clamp01(1.0f - r);
                                   // Squaring makes the light fall off faster: halfway out, alpha
                                   // is 0.25 rather than 0.5.
                                   return Rgba(1, 1, 1, a * a);
                               }),
                               64.0f);
        made.bar = Capsule("Bar", 160, 24, true);
        made.backdrop = MakeSprite("Backdrop", Paint(8, 128, [](float, float v) {
                                       return platform::Lerp(Rgba::FromHex(0x0b0f2a), Rgba::FromHex(0x1b2456), v);
                                   }),
                                   8.0f);
        return made;
    }();
    return art;
}

}  // namespace vellix
