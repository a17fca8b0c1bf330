#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/SpriteLook.h"

namespace platform {

/// Draws a sprite at a pixel size, turn, mirroring, tint and fill into a new image, filtered from
/// the nearest of its reduced copies so that large sprites drawn small stay smooth. CPU only.
class SpriteResampler {
public:
    /// The image; its centre is the centre of the sprite's rectangle, and a turned sprite gets
    /// the box around its turned rectangle.
    static Image32 Render(const Sprite& sprite, const SpriteLook& look);
    /// For each pixel of the image Render makes for look, the least fill step (of look's fill
    /// method) at which it shows; kNeverFilled when it shows at none.
    static std::vector<std::uint16_t> FillSteps(const SpriteLook& look);
    static constexpr std::uint16_t kNeverFilled = SpriteLook::kFillSteps + 1;
    /// The image Render makes at fillStep, from the one it makes with no fill (whole) and the
    /// FillSteps of the look: the same pixels, those the fill leaves out cleared.
    static Image32 Filled(const Image32& whole, const std::vector<std::uint16_t>& steps, int fillStep);
    /// The sprite's copies reduced by 2, 4, 8 … down to a few pixels, made once per sprite.
    static const std::vector<Image32>& Reductions(const Sprite& sprite);
    /// An image half as large each way, each pixel the alpha-weighted mean of up to four.
    static Image32 Halve(const Image32& image);
};

}  // namespace platform
