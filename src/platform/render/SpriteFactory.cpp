/*
 * Makes white shapes as sprites whose pixels are painted later, when first asked for. Sizes in UI
 * units become whole pixels, and those pixel sizes are the keys under which rounded rectangles and
 * circles are shared. The static holders keep a reference to each shape, so sprites stay alive
 * until the process ends.
 */
#include "platform/render/SpriteFactory.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/core/Math.h"
#include "platform/render/PixelPainter.h"

namespace platform {
namespace {

/// UI shapes are drawn at twice their size in units: crisp on a high-DPI screen, and smooth when
/// reduced for a normal one.
constexpr float kUiDetail = 2.0f;
/// Pixels of the largest UI shape side, so that a mistaken size cannot ask for gigabytes.
constexpr int kLargestUiSide = 4096;
/// Pixels across the soft dot.
constexpr int kSoftDotSide = 64;

// Saturates before clamping, so a huge size cannot overflow the int: 100 units give 200 pixels,
// 0.2 gives 1 and 3000 gives 4096.
int UiPixels(float units) { return Clamp(SaturatingToInt(std::round(units * kUiDetail)), 1, kLargestUiSide); }

}  // namespace

SpriteRef SpriteFactory::RoundedRect(float width, float height, float radius) {
    static std::map<std::tuple<int, int, int>, SpriteRef> made;
    const int pixelWidth = UiPixels(width);
    const int pixelHeight = UiPixels(height);
    // A corner cannot exceed half the shorter side: 100 × 40 units with radius 50 is 200 × 80
    // pixels, and the radius drops from 100 to 40.
    const int pixelRadius = Clamp(UiPixels(radius), 0, std::min(pixelWidth, pixelHeight) / 2);
    // The lookup inserts a null reference for a new size, which marks it as still to be made.
    SpriteRef& slot = made[{pixelWidth, pixelHeight, pixelRadius}];
    if (!slot) {
        char name[64];
        std::snprintf(name, sizeof name, "rounded-%dx%d-r%d", pixelWidth, pixelHeight, pixelRadius);
        // The drawing runs after this call has returned, so it captures its sizes by value.
        slot = std::make_shared<Sprite>(
            name, pixelWidth, pixelHeight,
            [pixelWidth, pixelHeight, pixelRadius] {
                PixelPainter painter(pixelWidth, pixelHeight);
                const Vec2 half{static_cast<float>(pixelWidth) * 0.5f, static_cast<float>(pixelHeight) * 0.5f};
                painter.Fill(PixelPainter::Box(half, half, static_cast<float>(pixelRadius)), Rgba::White());
                return painter.Take();
            },
            100.0f * kUiDetail);
    }
    return slot;
}

SpriteRef SpriteFactory::Circle(float diameter) {
    static std::map<int, SpriteRef> made;
    const int pixels = UiPixels(diameter);
    SpriteRef& slot = made[pixels];
    if (!slot) {
        slot = std::make_shared<Sprite>(
            "circle-" + std::to_string(pixels), pixels, pixels,
            [pixels] {
                PixelPainter painter(pixels, pixels);
                const float half = static_cast<float>(pixels) * 0.5f;
                painter.Fill(PixelPainter::Circle({half, half}, half), Rgba::White());
                return painter.Take();
            },
            100.0f * kUiDetail);
    }
    return slot;
}

SpriteRef SpriteFactory::SoftDot() {
    static SpriteRef made;
    if (!made) {
        // As many pixels per unit as pixels across makes the dot one world unit wide at scale 1.
        made = std::make_shared<Sprite>(
            "soft-dot", kSoftDotSide, kSoftDotSide,
            [] {
                PixelPainter painter(kSoftDotSide, kSoftDotSide);
                const float half = static_cast<float>(kSoftDotSide) / 2.0f;
                painter.Fill(PixelPainter::Circle({half, half}, half), [half](Vec2 p) {
                    const float distance = std::sqrt((p.x - half) * (p.x - half) + (p.y - half) * (p.y - half)) / half;
                    // Alpha falls with the square of the distance: 1 at the centre, 0.75 halfway
                    // out, 0 at the rim. The clamp stops points just beyond the rim from going
                    // negative.
                    return Rgba::White().WithAlpha(Clamp01(1.0f - distance * distance));
                });
                return painter.Take();
            },
            static_cast<float>(kSoftDotSide));
    }
    return made;
}

}  // namespace platform
