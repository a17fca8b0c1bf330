#include "game/art/WindowIcon.h"

#include <cstdint>

#include "game/art/BallArt.h"
#include "game/layout/FieldLayout.h"
#include "platform/render/Png.h"

namespace vellix {
namespace {

/// A channel of 0..255 times a colour channel of 0..1, rounded.
std::uint32_t Tinted(std::uint32_t channel, float tint) {
    return static_cast<std::uint32_t>(static_cast<float>(channel) * tint + 0.5f);
}

}  // namespace

platform::Image32 WindowIcon::Draw(int side) {
    // The ball art is drawn in greys, as the sprites are; the renderer would tint it at draw time.
    platform::Image32 icon = BallArt::Draw(BallSkin::Classic, side);
    const platform::Rgba colour = FieldLayout::kLevelColours.front();
    for (std::uint32_t& pixel : icon.pixels) {
        const std::uint32_t alpha = pixel & 0xff000000u;
        const std::uint32_t red = Tinted((pixel >> 16) & 0xffu, colour.r);
        const std::uint32_t green = Tinted((pixel >> 8) & 0xffu, colour.g);
        const std::uint32_t blue = Tinted(pixel & 0xffu, colour.b);
        pixel = alpha | red << 16 | green << 8 | blue;
    }
    return icon;
}

bool WindowIcon::SavePng(const std::string& path, int side) { return platform::Png::Save(path, Draw(side)); }

}  // namespace vellix
