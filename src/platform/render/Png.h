#pragma once

#include <optional>
#include <string>

#include "platform/render/RgbImage.h"
#include "platform/render/Sprite.h"

namespace platform {

/// PNG files of RGB images, through SDL2_image.
class Png {
public:
    /// Writes the image to path as PNG, replacing the file; false (logged) when it cannot be
    /// written.
    static bool Save(const std::string& path, const RgbImage& image);
    /// Writes an image with alpha (0xAARRGGBB pixels) to path as an RGBA PNG, replacing the file;
    /// false (logged) when it cannot be written.
    static bool Save(const std::string& path, const Image32& image);
    /// Reads a PNG (or any image SDL2_image reads) into RGB; nothing (logged) when the file is
    /// missing or does not decode.
    static std::optional<RgbImage> Load(const std::string& path);
};

}  // namespace platform
