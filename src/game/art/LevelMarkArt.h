#pragma once

#include "platform/render/PixelPainter.h"
#include "platform/render/Sprite.h"

namespace vellix {

/// Draws the level marks that tell ball levels apart without their colours: the level's numeral
/// in white strokes with a thin dark outline in the middle of the ball, so that it reads on every
/// skin while the ball's colour and skin show around it.
/// Numerals are bold segment digits, which stay legible at the 15 pixels of a ball in play; ten,
/// whose two digits would not, is a Roman X.
class LevelMarkArt {
public:
    /// The number of marks: one per entry of the level colour table.
    static int Count();
    /// The mark of level (1-based; clamped to 1..Count(), like the colours), side × side pixels.
    static platform::Image32 Draw(int level, int side);
    /// The shared sprite of a level's mark, 128 pixels across at 128 pixels per unit (one unit).
    static platform::SpriteRef Sprite(int level);
    /// The clamped level a mark shows.
    static int Shown(int level);
};

}  // namespace vellix
