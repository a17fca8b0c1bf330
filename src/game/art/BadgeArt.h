#pragma once

#include "platform/render/PixelPainter.h"
#include "game/art/BadgeKind.h"

namespace vellix {

/// Draws power-up badges: a shaded disc in the badge's colour, a light inner ring, and a white
/// symbol, laid out on a 128-unit square.
class BadgeArt {
public:
    /// A badge side × side pixels.
    static platform::Image32 Draw(BadgeKind kind, int side);
    /// The colour of a badge's disc.
    static platform::Rgba Colour(BadgeKind kind);
};

}  // namespace vellix
