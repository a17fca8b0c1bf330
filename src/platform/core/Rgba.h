#pragma once

#include <cstdint>

namespace platform {

/// A colour as four 32-bit floats in 0..1.
struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Rgba() = default;
    constexpr Rgba(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    constexpr Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Rgba operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
    constexpr Rgba operator+(const Rgba& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Rgba&) const = default;

    /// The same colour with another alpha.
    constexpr Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// A colour from 8-bit channels, e.g. FromBytes(0xff, 0x80, 0x00).
    static constexpr Rgba FromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    /// A colour from 0xRRGGBB.
    static constexpr Rgba FromHex(std::uint32_t rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
    }

    static constexpr Rgba White() { return {1, 1, 1, 1}; }
    static constexpr Rgba Black() { return {0, 0, 0, 1}; }
    static constexpr Rgba Clear() { return {0, 0, 0, 0}; }
};

/// One 8-bit channel from a float channel, clamped to 0..1 first (no out-of-range conversion).
std::uint8_t ChannelToByte(float channel);

}  // namespace platform
