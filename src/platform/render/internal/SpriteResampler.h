#pragma once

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
    /// The sprite's copies reduced by 2, 4, 8 … down to a few pixels, made once per sprite.
    static const std::vector<Image32>& Reductions(const Sprite& sprite);
    /// An image half as large each way, each pixel the alpha-weighted mean of up to four.
    static Image32 Halve(const Image32& image);
};

}  // namespace platform
