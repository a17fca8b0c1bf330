#include "game/art/LevelMarkArt.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/layout/FieldLayout.h"
#include "platform/core/Math.h"

namespace vellix {

using platform::PixelPainter;
using platform::Rgba;
using platform::Vec2;

namespace {

constexpr int kSpriteSide = 128;
constexpr int kMarks = static_cast<int>(FieldLayout::kLevelColours.size());

// Segments of a digit, as bits: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle.
constexpr std::array<unsigned, 10> kSegments{
    0b0111111,  // 0: a b c d e f
    0b0000110,  // 1: b c (drawn as a centred bar)
    0b1011011,  // 2: a b d e g
    0b1001111,  // 3: a b c d g
    0b1100110,  // 4: b c f g
    0b1101101,  // 5: a c d f g
    0b1111101,  // 6: a c d e f g
    0b0000111,  // 7: a b c
    0b1111111,  // 8: all
    0b1101111,  // 9: a b c d f g
};

/// The segments of one digit, as lines, in a box of half-size half around centre.
std::vector<std::pair<Vec2, Vec2>> DigitSegments(int digit, Vec2 centre, Vec2 half) {
    if (digit == 1) return {{{centre.x, centre.y - half.y}, {centre.x, centre.y + half.y}}};
    const float left = centre.x - half.x, right = centre.x + half.x;
    const float top = centre.y - half.y, bottom = centre.y + half.y, middle = centre.y;
    const std::array<std::pair<Vec2, Vec2>, 7> segments{{
        {{left, top}, {right, top}},         // a
        {{right, top}, {right, middle}},     // b
        {{right, middle}, {right, bottom}},  // c
        {{left, bottom}, {right, bottom}},   // d
        {{left, middle}, {left, bottom}},    // e
        {{left, top}, {left, middle}},       // f
        {{left, middle}, {right, middle}},   // g
    }};
    std::vector<std::pair<Vec2, Vec2>> lines;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (kSegments[static_cast<std::size_t>(digit)] & (1u << s)) lines.push_back(segments[s]);
    }
    return lines;
}

}  // namespace

int LevelMarkArt::Count() { return kMarks; }

int LevelMarkArt::Shown(int level) { return platform::Clamp(level, 1, kMarks); }

platform::Image32 LevelMarkArt::Draw(int level, int side) {
    const std::string digits = std::to_string(Shown(level));
    const float s = static_cast<float>(side);
    const Vec2 centre{s * 0.5f, s * 0.5f};
    // White strokes in a thin dark outline: they read on the lightest skin and colour, and the
    // ball's own colour and skin show all around and between them.
    std::vector<std::pair<Vec2, Vec2>> lines;
    float stroke = s * 0.1f;
    if (Shown(level) == 10) {
        // Two digits do not fit at ball size: ten is the Roman X, as bold as the digits.
        const float arm = s * 0.14f;
        lines = {{{centre.x - arm, centre.y - arm}, {centre.x + arm, centre.y + arm}},
                 {{centre.x - arm, centre.y + arm}, {centre.x + arm, centre.y - arm}}};
    } else {
        stroke = s * (digits.size() > 1 ? 0.075f : 0.09f);
        const Vec2 half{s * (digits.size() > 1 ? 0.06f : 0.085f), s * 0.17f};
        const float advance = half.x * 2.0f + stroke * 1.5f;
        const float firstX = centre.x - advance * 0.5f * static_cast<float>(digits.size() - 1);
        for (std::size_t i = 0; i < digits.size(); ++i) {
            const Vec2 at{firstX + advance * static_cast<float>(i), centre.y};
            for (const auto& segment : DigitSegments(digits[i] - '0', at, half)) lines.push_back(segment);
        }
    }
    PixelPainter painter(side, side);
    const float outline = s * 0.04f;
    for (const auto& [from, to] : lines) {
        painter.Fill(PixelPainter::Segment(from, to, stroke + 2.0f * outline), Rgba::FromHex(0x0d1230).WithAlpha(0.9f));
    }
    for (const auto& [from, to] : lines) painter.Fill(PixelPainter::Segment(from, to, stroke), Rgba::White());
    return painter.Take();
}

platform::SpriteRef LevelMarkArt::Sprite(int level) {
    static std::array<platform::SpriteRef, kMarks> marks;
    const int shown = Shown(level);
    platform::SpriteRef& slot = marks[static_cast<std::size_t>(shown - 1)];
    if (!slot) {
        slot = std::make_shared<platform::Sprite>(
            "level-mark-" + std::to_string(shown), kSpriteSide, kSpriteSide,
            [shown] { return Draw(shown, kSpriteSide); }, static_cast<float>(kSpriteSide));
    }
    return slot;
}

}  // namespace vellix
