#pragma once

#include "platform/render/PixelPainter.h"
#include "game/art/BallSkin.h"

namespace vellix {

/// Draws balls: a skin's pattern in greys on a disc, then the shading of a glossy sphere lit
/// from the upper left.
class BallArt {
public:
    /// A ball side × side pixels.
    static platform::Image32 Draw(BallSkin skin, int side);
};

}  // namespace vellix
