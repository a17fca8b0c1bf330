#pragma once

#include "platform/render/PixelPainter.h"
#include "game/art/IconKind.h"

namespace vellix {

/// Draws icons in white on transparent, laid out on a 128-unit square.
class IconArt {
public:
    /// An icon side × side pixels.
    static platform::Image32 Draw(IconKind kind, int side);
    /// Paints the icon's shapes in a colour onto a painter, scaled by scale and moved by offset
    /// (the badges reuse the diamond).
    static void Paint(platform::PixelPainter& painter, IconKind kind, platform::Rgba color, float scale,
                      platform::Vec2 offset);
};

}  // namespace vellix
