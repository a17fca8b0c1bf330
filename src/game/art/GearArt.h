#pragma once

#include "platform/render/PixelPainter.h"
#include "platform/render/Sprite.h"

namespace vellix {

/// The settings button's gear: white on transparent, so that an image colour tints it.
class GearArt {
public:
    /// A gear side × side pixels.
    static platform::Image32 Draw(int side);
    /// The shared sprite, 128 pixels across.
    static platform::SpriteRef Icon();
};

}  // namespace vellix
