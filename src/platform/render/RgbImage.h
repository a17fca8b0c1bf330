#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// Pixels in 24-bit RGB, 8 bits a channel and no alpha: rows top to bottom, three bytes a pixel
/// (red, green, blue), no padding between rows.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    /// One pixel's channels.
    struct Rgb {
        std::uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };
    /// The pixel x columns from the left and y rows from the top (black outside the image).
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {bytes[at], bytes[at + 1], bytes[at + 2]};
    }
    bool operator==(const RgbImage&) const = default;
};

}  // namespace platform
