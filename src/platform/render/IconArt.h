#pragma once

#include "platform/render/PixelPainter.h"
#include "platform/render/SpriteFactory.h"

namespace platform {

/// Draws icons in white on transparent, laid out on a 128-unit square.
class IconArt {
public:
    /// An icon side × side pixels.
    static Image32 Draw(IconKind kind, int side);
    /// Paints the icon's shapes in a colour onto a painter, scaled by scale and moved by offset
    /// (the badges reuse the diamond).
    static void Paint(PixelPainter& painter, IconKind kind, Rgba color, float scale, Vec2 offset);
};

}  // namespace platform
