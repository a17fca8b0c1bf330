#include "platform/render/SpriteFactory.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/core/Math.h"
#include "platform/render/BadgeArt.h"
#include "platform/render/BallArt.h"
#include "platform/render/IconArt.h"
#include "platform/render/PixelPainter.h"

namespace platform {
namespace {

/// UI shapes are drawn at twice their size in units: crisp on a high-DPI screen, and smooth when
/// reduced for a normal one.
constexpr float kUiDetail = 2.0f;
/// Pixels of the largest UI shape side, so that a mistaken size cannot ask for gigabytes.
constexpr int kLargestUiSide = 4096;

template <typename Kind, std::size_t N>
SpriteRef& Slot(std::array<SpriteRef, N>& slots, Kind kind) {
    return slots[static_cast<std::size_t>(kind) < N ? static_cast<std::size_t>(kind) : 0];
}

int UiPixels(float units) { return Clamp(SaturatingToInt(std::round(units * kUiDetail)), 1, kLargestUiSide); }

}  // namespace

SpriteRef SpriteFactory::Ball(BallSkin skin) {
    static std::array<SpriteRef, static_cast<std::size_t>(BallSkin::Count)> balls;
    if (skin >= BallSkin::Count) skin = BallSkin::Plain;
    SpriteRef& slot = Slot(balls, skin);
    if (!slot) {
        slot = std::make_shared<Sprite>(std::string("ball-") + Name(skin), BallArt::Draw(skin, kSide),
                                        static_cast<float>(kSide));
    }
    return slot;
}

SpriteRef SpriteFactory::Ball(int side, float pixelsPerUnit, BallSkin skin) {
    static std::map<std::tuple<int, float, BallSkin>, SpriteRef> made;
    if (skin >= BallSkin::Count) skin = BallSkin::Plain;
    side = Clamp(side, 8, 1024);
    SpriteRef& slot = made[{side, pixelsPerUnit, skin}];
    if (!slot) slot = std::make_shared<Sprite>(std::string("ball-") + Name(skin), BallArt::Draw(skin, side), pixelsPerUnit);
    return slot;
}

SpriteRef SpriteFactory::Icon(IconKind kind) {
    static std::array<SpriteRef, static_cast<std::size_t>(IconKind::Count)> icons;
    if (kind >= IconKind::Count) kind = IconKind::Close;
    SpriteRef& slot = Slot(icons, kind);
    if (!slot) {
        slot = std::make_shared<Sprite>(std::string("icon-") + Name(kind), IconArt::Draw(kind, kSide),
                                        static_cast<float>(kSide));
    }
    return slot;
}

SpriteRef SpriteFactory::Badge(BadgeKind kind) {
    static std::array<SpriteRef, static_cast<std::size_t>(BadgeKind::Count)> badges;
    if (kind >= BadgeKind::Count) kind = BadgeKind::Diamond;
    SpriteRef& slot = Slot(badges, kind);
    if (!slot) {
        slot = std::make_shared<Sprite>(std::string("badge-") + Name(kind), BadgeArt::Draw(kind, kSide),
                                        static_cast<float>(kSide));
    }
    return slot;
}

SpriteRef SpriteFactory::RoundedRect(float width, float height, float radius) {
    static std::map<std::tuple<int, int, int>, SpriteRef> made;
    const int pixelWidth = UiPixels(width);
    const int pixelHeight = UiPixels(height);
    const int pixelRadius = Clamp(UiPixels(radius), 0, std::min(pixelWidth, pixelHeight) / 2);
    SpriteRef& slot = made[{pixelWidth, pixelHeight, pixelRadius}];
    if (!slot) {
        PixelPainter painter(pixelWidth, pixelHeight);
        const Vec2 half{static_cast<float>(pixelWidth) * 0.5f, static_cast<float>(pixelHeight) * 0.5f};
        painter.Fill(PixelPainter::Box(half, half, static_cast<float>(pixelRadius)), Rgba::White());
        char name[64];
        std::snprintf(name, sizeof name, "rounded-%dx%d-r%d", pixelWidth, pixelHeight, pixelRadius);
        slot = std::make_shared<Sprite>(name, painter.Take(), 100.0f * kUiDetail);
    }
    return slot;
}

SpriteRef SpriteFactory::Circle(float diameter) {
    static std::map<int, SpriteRef> made;
    const int pixels = UiPixels(diameter);
    SpriteRef& slot = made[pixels];
    if (!slot) {
        PixelPainter painter(pixels, pixels);
        const float half = static_cast<float>(pixels) * 0.5f;
        painter.Fill(PixelPainter::Circle({half, half}, half), Rgba::White());
        slot = std::make_shared<Sprite>("circle-" + std::to_string(pixels), painter.Take(), 100.0f * kUiDetail);
    }
    return slot;
}

SpriteRef SpriteFactory::SoftDot() {
    static SpriteRef made;
    if (!made) {
        PixelPainter painter(kSide / 2, kSide / 2);
        const float half = static_cast<float>(kSide) / 4.0f;
        painter.Fill(PixelPainter::Circle({half, half}, half), [half](Vec2 p) {
            const float distance = std::sqrt((p.x - half) * (p.x - half) + (p.y - half) * (p.y - half)) / half;
            return Rgba::White().WithAlpha(Clamp01(1.0f - distance * distance));
        });
        made = std::make_shared<Sprite>("soft-dot", painter.Take(), static_cast<float>(kSide) / 2.0f);
    }
    return made;
}

void SpriteFactory::GenerateAll() {
    for (int i = 0; i < static_cast<int>(BallSkin::Count); ++i) Ball(static_cast<BallSkin>(i));
    for (int i = 0; i < static_cast<int>(IconKind::Count); ++i) Icon(static_cast<IconKind>(i));
    for (int i = 0; i < static_cast<int>(BadgeKind::Count); ++i) Badge(static_cast<BadgeKind>(i));
    SoftDot();
}

const char* SpriteFactory::Name(BallSkin skin) {
    static constexpr const char* kNames[] = {"plain", "striped", "eight-ball", "planet", "eye",       "smiley", "star",
                                             "checker", "target",  "heart",      "half-moon", "dice",   "football", "plus"};
    static_assert(std::size(kNames) == static_cast<std::size_t>(BallSkin::Count));
    return skin < BallSkin::Count ? kNames[static_cast<int>(skin)] : "plain";
}

const char* SpriteFactory::Name(IconKind kind) {
    static constexpr const char* kNames[] = {"diamond", "pause", "play", "sound-on", "sound-off", "shop",
                                             "leaderboard", "share", "rate", "like", "close", "home"};
    return kind < IconKind::Count ? kNames[static_cast<int>(kind)] : "close";
}

const char* SpriteFactory::Name(BadgeKind kind) {
    static constexpr const char* kNames[] = {"x2", "level-up", "plus-5", "split", "diamond"};
    return kind < BadgeKind::Count ? kNames[static_cast<int>(kind)] : "diamond";
}

}  // namespace platform
