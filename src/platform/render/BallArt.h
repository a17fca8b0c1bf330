#pragma once

#include "platform/render/PixelPainter.h"
#include "platform/render/SpriteFactory.h"

namespace platform {

/// Draws balls: a skin's pattern in greys on a disc, then the shading of a glossy sphere lit
/// from the upper left.
class BallArt {
public:
    /// A ball side × side pixels.
    static Image32 Draw(BallSkin skin, int side);
};

}  // namespace platform
