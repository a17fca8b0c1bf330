#pragma once

#include "platform/render/PixelPainter.h"
#include "platform/render/SpriteFactory.h"

namespace platform {

/// Draws power-up badges: a shaded disc in the badge's colour, a light inner ring, and a white
/// symbol, laid out on a 128-unit square.
class BadgeArt {
public:
    /// A badge side × side pixels.
    static Image32 Draw(BadgeKind kind, int side);
    /// The colour of a badge's disc.
    static Rgba Colour(BadgeKind kind);
};

}  // namespace platform
