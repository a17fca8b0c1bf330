/*
 * Draws a round badge at any pixel size. Draw lays down a coloured disc, its light, a ring and
 * last the white symbol, so the symbol lies over everything else. All shapes are laid out on a
 * 128-unit square and multiplied by one scale, k.
 */
#include "game/art/BadgeArt.h"

#include <cmath>

#include "platform/core/Math.h"
#include "game/art/IconArt.h"

namespace vellix {

using platform::Image32;
using platform::PixelPainter;
using platform::Rgba;
using platform::Vec2;
using platform::Clamp01;
using platform::kPi;
namespace {

using P = PixelPainter;

// With no default case, a compiler that warns about unhandled enumerators points out a new kind
// that has no colour; Count falls through to white.
Rgba ColorOf(BadgeKind kind) {
    switch (kind) {
        case BadgeKind::DoubleSize: return Rgba::FromHex(0xff8c1a);
        case BadgeKind::LevelUp: return Rgba::FromHex(0x34c25a);
        case BadgeKind::MoreBalls: return Rgba::FromHex(0x3c8cff);
        case BadgeKind::Split: return Rgba::FromHex(0xa050ff);
        case BadgeKind::Diamond: return Rgba::FromHex(0x1fb8d8);
        case BadgeKind::Count: break;
    }
    return Rgba::White();
}

// Takes design units, with y growing downwards: at side 64, k is 0.5 and at(64, 26) lands on pixel
// (32, 13). Stroke widths and radii need the same factor, or the symbol would change its
// proportions with the size.
void Symbol(P& painter, BadgeKind kind, float k) {
    const auto at = [k](float x, float y) { return Vec2{x, y} * k; };
    const Rgba white = Rgba::White();
    const float stroke = 11.0f * k;
    switch (kind) {
        case BadgeKind::DoubleSize: {
            painter.Fill(P::Segment(at(26, 52), at(50, 86), stroke), white);
            painter.Fill(P::Segment(at(50, 52), at(26, 86), stroke), white);
            const Vec2 centre = at(81, 52);
            const float radius = 16.0f * k;
            // Where the arc of the 2 stops: 400 degrees is 40 degrees after a full turn, so the
            // end lies about (12.3, 10.3) units from the centre, near (93.3, 62.3). The diagonal
            // starts there to join the curve without a gap; a change to the arc's end angle has to
            // be made here too.
            const Vec2 end = centre + Vec2{std::cos(40.0f * kPi / 180.0f), std::sin(40.0f * kPi / 180.0f)} * radius;
            painter.Fill(P::Arc(centre, radius, 180.0f, 400.0f, stroke), white);
            painter.Fill(P::Segment(end, at(64, 90), stroke), white);
            painter.Fill(P::Segment(at(64, 90), at(100, 90), stroke), white);
            break;
        }
        case BadgeKind::LevelUp:
            painter.Fill(
                P::Polygon({at(64, 26), at(98, 62), at(76, 62), at(76, 100), at(52, 100), at(52, 62), at(30, 62)},
                           3.0f * k),
                white);
            break;
        case BadgeKind::MoreBalls: {
            // A plus sign centred on (37, 66), followed by a 5 made of a top bar, a short stem and
            // an open bowl.
            painter.Fill(P::Segment(at(22, 66), at(52, 66), stroke), white);
            painter.Fill(P::Segment(at(37, 51), at(37, 81), stroke), white);
            painter.Fill(P::Segment(at(98, 36), at(73, 36), stroke), white);
            painter.Fill(P::Segment(at(73, 36), at(71, 61), stroke), white);
            painter.Fill(P::Arc(at(83, 75), 16.0f * k, -135.0f, 140.0f, stroke), white);
            break;
        }
        case BadgeKind::Split:
            // A stem rises to (64, 70) and forks into two arms, each leading to a ball.
            painter.Fill(P::Segment(at(64, 102), at(64, 70), stroke), white);
            painter.Fill(P::Segment(at(64, 70), at(42, 48), stroke), white);
            painter.Fill(P::Segment(at(64, 70), at(86, 48), stroke), white);
            painter.Fill(P::Circle(at(37, 40), 13.0f * k), white);
            painter.Fill(P::Circle(at(91, 40), 13.0f * k), white);
            break;
        case BadgeKind::Diamond: IconArt::Paint(painter, IconKind::Diamond, white, 0.62f * k, at(24.3f, 26.0f)); break;
        case BadgeKind::Count: break;
    }
}

}  // namespace

Rgba BadgeArt::Colour(BadgeKind kind) { return ColorOf(kind); }

Image32 BadgeArt::Draw(BadgeKind kind, int side) {
    PixelPainter painter(side, side);
    const float k = static_cast<float>(side) / 128.0f;
    const Vec2 centre{64.0f * k, 64.0f * k};
    // Shared by the fill and the light, so both cover the same area. The light divides by the
    // diameter, 124, and must follow a change of this radius: its factor runs from 1.08 at the top
    // through 0.97 at the centre to 0.86 at the bottom.
    const P::Shape disc = P::Circle(centre, 62.0f * k);
    painter.Fill(disc, ColorOf(kind));
    // A gentle top-to-bottom light, brighter at the top.
    painter.Light(
        disc, [centre, k](Vec2 p) { return 1.08f - 0.22f * Clamp01((p.y - centre.y) / (124.0f * k) + 0.5f); },
        [](Vec2) { return 0.0f; });
    painter.Fill(P::Ring(centre, 53.0f * k, 4.0f * k), Rgba::White().WithAlpha(0.55f));
    Symbol(painter, kind, k);
    return painter.Take();
}

}  // namespace vellix
