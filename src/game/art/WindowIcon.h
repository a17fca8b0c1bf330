#pragma once

#include <string>

#include "platform/render/Sprite.h"

namespace vellix {

/// The game's icon, for the window and a desktop entry: the default ball in the first level's
/// colour on a transparent square.
class WindowIcon {
public:
    /// The icon side × side pixels, 0xAARRGGBB, straight alpha.
    static platform::Image32 Draw(int side);
    /// Writes the icon side × side pixels to path as a PNG with alpha; false (logged) when it
    /// cannot be written.
    static bool SavePng(const std::string& path, int side);
};

}  // namespace vellix
