/*
 * Draws a gear as one combined shape, a disc joined with eight radial teeth and pierced by a hole,
 * and fills it once in white. Icon wraps that drawing in a single sprite shared by its callers.
 */
#include "game/art/GearArt.h"

#include <cmath>
#include <memory>

namespace vellix {

using platform::PixelPainter;
using platform::Vec2;

namespace {
constexpr int kSide = 128;
constexpr int kTeeth = 8;
constexpr float kPi = 3.14159265f;
}  // namespace

platform::Image32 GearArt::Draw(int side) {
    const float s = static_cast<float>(side);
    const Vec2 centre{s * 0.5f, s * 0.5f};
    PixelPainter painter(side, side);
    PixelPainter::Shape gear = PixelPainter::Circle(centre, s * 0.3f);
    for (int i = 0; i < kTeeth; ++i) {
        // Teeth stand 360 / 8 = 45 degrees apart, the first pointing right.
        const float angle = 2.0f * kPi * static_cast<float>(i) / kTeeth;
        const Vec2 direction{std::cos(angle), std::sin(angle)};
        // Each tooth starts at 0.25 of the side, inside the disc of radius 0.3, so no gap opens at
        // its root.
        const Vec2 inner{centre.x + direction.x * s * 0.25f, centre.y + direction.y * s * 0.25f};
        const Vec2 outer{centre.x + direction.x * s * 0.38f, centre.y + direction.y * s * 0.38f};
        gear = PixelPainter::Union(gear, PixelPainter::Segment(inner, outer, s * 0.13f));
    }
    // The hole is cut from the finished union, so it stays transparent.
    painter.Fill(PixelPainter::Subtraction(gear, PixelPainter::Circle(centre, s * 0.12f)), platform::Rgba::White());
    return painter.Take();
}

platform::SpriteRef GearArt::Icon() {
    static const platform::SpriteRef icon = std::make_shared<platform::Sprite>(
        "icon-gear", kSide, kSide, [] { return Draw(kSide); }, static_cast<float>(kSide));
    return icon;
}

}  // namespace vellix
