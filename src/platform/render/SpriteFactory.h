#pragma once

#include "platform/render/Sprite.h"

namespace platform {

/// Generic white shapes drawn by our own code (no image files), tinted by the sprite colour at
/// draw time: rounded rectangles, circles and soft dots. Each is drawn on first request at a high
/// resolution so it stays smooth when drawn large or on a high-DPI screen, and shared after that.
class SpriteFactory {
public:
    /// A white rectangle of width × height UI units with corners rounded by radius units, drawn
    /// at twice that many pixels (100 units per world unit).
    static SpriteRef RoundedRect(float width, float height, float radius);
    /// A white disc diameter UI units across, drawn at twice that many pixels.
    static SpriteRef Circle(float diameter);
    /// A soft white dot: bright in the middle, fading to its rim (glows, particles).
    static SpriteRef SoftDot();
};

}  // namespace platform
