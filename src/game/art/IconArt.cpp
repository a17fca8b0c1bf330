/*
 * Paints button icons from simple shapes given in a 128-unit design square with y running down.
 * Draw makes a painter of the wanted size and calls Paint with white and a scale that fits the
 * square to it. Paint can also be called directly, to put an icon in a chosen colour and place on
 * an existing painter. It converts design units to pixels through a Layout, so the coordinates do
 * not depend on the final size.
 */
#include "game/art/IconArt.h"

namespace vellix {

using platform::Image32;
using platform::PixelPainter;
using platform::Rgba;
using platform::Vec2;
namespace {

using P = PixelPainter;
using Shape = PixelPainter::Shape;

/// Maps the 128-unit design square onto the painter.
struct Layout {
    float scale;
    Vec2 offset;
    // Points are scaled and then moved, lengths only scaled: with scale 0.5 and offset (10, 10),
    // at(64, 64) is (42, 42) and at(10) is 5.
    Vec2 operator()(float x, float y) const { return Vec2{x, y} * scale + offset; }
    float operator()(float length) const { return length * scale; }
};

void Speaker(P& painter, const Layout& at, Rgba color) {
    // The box reaches x 40 and the cone starts at x 34, so the two overlap and leave no seam.
    painter.Fill(P::Box(at(30, 64), {at(10), at(16)}, at(3)), color);
    painter.Fill(P::Polygon({at(34, 48), at(58, 26), at(58, 102), at(34, 80)}, at(2)), color);
}

void Diamond(P& painter, const Layout& at, Rgba color) {
    const Rgba facet = {color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, color.a};
    const Rgba table = {color.r * 0.92f, color.g * 0.92f, color.b * 0.92f, color.a};
    painter.Fill(P::Polygon({at(20, 48), at(42, 22), at(86, 22), at(108, 48), at(64, 108)}, at(2)), color);
    painter.Fill(P::Polygon({at(42, 22), at(52, 48), at(76, 48), at(86, 22)}), table);
    // The facet lines must come after the body and the table, which would otherwise cover them.
    // This one starts 2 units in from the side corners, leaving room for its thickness inside the
    // outline.
    painter.Fill(P::Segment(at(22, 48), at(106, 48), at(4)), facet);
    painter.Fill(P::Segment(at(42, 23), at(52, 48), at(4)), facet);
    painter.Fill(P::Segment(at(86, 23), at(76, 48), at(4)), facet);
    painter.Fill(P::Segment(at(52, 48), at(64, 104), at(4)), facet);
    painter.Fill(P::Segment(at(76, 48), at(64, 104), at(4)), facet);
}

}  // namespace

void IconArt::Paint(PixelPainter& painter, IconKind kind, Rgba color, float scale, Vec2 offset) {
    const Layout at{scale, offset};
    switch (kind) {
        case IconKind::Diamond: Diamond(painter, at, color); break;
        case IconKind::Pause:
            painter.Fill(P::Box(at(45, 64), {at(12), at(38)}, at(6)), color);
            painter.Fill(P::Box(at(83, 64), {at(12), at(38)}, at(6)), color);
            break;
        case IconKind::Play: painter.Fill(P::Polygon({at(44, 32), at(44, 96), at(98, 64)}, at(7)), color); break;
        case IconKind::SoundOn:
            Speaker(painter, at, color);
            painter.Fill(P::Arc(at(58, 64), at(20), -48.0f, 48.0f, at(8)), color);
            painter.Fill(P::Arc(at(58, 64), at(38), -52.0f, 52.0f, at(8)), color);
            break;
        case IconKind::SoundOff:
            Speaker(painter, at, color);
            painter.Fill(P::Segment(at(74, 48), at(104, 80), at(9)), color);
            painter.Fill(P::Segment(at(104, 48), at(74, 80), at(9)), color);
            break;
        case IconKind::Shop:
            painter.Fill(P::Arc(at(64, 48), at(19), 180.0f, 360.0f, at(8)), color);
            // The holes at x 45 and 83 sit right below the ends of the handle, 64 ± 19.
            // Subtracting them lets the background show through the bag.
            painter.Fill(P::Subtraction(P::Box(at(64, 80), {at(40), at(32)}, at(9)),
                                        P::Union(P::Circle(at(45, 62), at(5)), P::Circle(at(83, 62), at(5)))),
                         color);
            break;
        case IconKind::Leaderboard:
            // Centre plus half-height is 106 for the three bars (86 + 20, 72 + 34, 94 + 12), so
            // they stand on one line. Changing a bar's height means changing both numbers.
            painter.Fill(P::Box(at(32, 86), {at(15), at(20)}, at(4)), color);
            painter.Fill(P::Box(at(64, 72), {at(15), at(34)}, at(4)), color);
            painter.Fill(P::Box(at(96, 94), {at(15), at(12)}, at(4)), color);
            painter.Fill(P::Star(at(64, 22), at(14), at(6), 5), color);
            break;
        case IconKind::Share:
            painter.Fill(P::Segment(at(36, 64), at(90, 34), at(8)), color);
            painter.Fill(P::Segment(at(36, 64), at(90, 94), at(8)), color);
            painter.Fill(P::Circle(at(36, 64), at(14)), color);
            painter.Fill(P::Circle(at(90, 34), at(14)), color);
            painter.Fill(P::Circle(at(90, 94), at(14)), color);
            break;
        case IconKind::Rate: painter.Fill(P::Star(at(64, 68), at(56), at(24), 5, at(4)), color); break;
        case IconKind::Like: {
            painter.Fill(P::Box(at(28, 82), {at(11), at(26)}, at(3)), color);
            const Shape hand =
                P::Union(P::Box(at(76, 82), {at(28), at(26)}, at(10)), P::Segment(at(58, 64), at(70, 24), at(18)));
            const Shape gaps = P::Union(
                P::Segment(at(70, 76), at(108, 76), at(3)),
                P::Union(P::Segment(at(70, 90), at(106, 90), at(3)), P::Segment(at(70, 103), at(100, 103), at(3))));
            // The lines between the fingers are cut out rather than painted, so they show whatever
            // lies behind the icon. They start at x 70, which leaves the palm to their left whole.
            painter.Fill(P::Subtraction(hand, gaps), color);
            break;
        }
        case IconKind::Close:
            painter.Fill(P::Segment(at(34, 34), at(94, 94), at(17)), color);
            painter.Fill(P::Segment(at(94, 34), at(34, 94), at(17)), color);
            break;
        case IconKind::Home:
            painter.Fill(P::Polygon({at(64, 18), at(114, 62), at(14, 62)}, at(4)), color);
            // The walls start at y 56, above the roof's lower edge at 62, so no gap opens between
            // them. The door runs to 114, past the floor at 112, which leaves it open at the
            // bottom.
            painter.Fill(P::Subtraction(P::Box(at(64, 84), {at(34), at(28)}, at(4)),
                                        P::Box(at(64, 98), {at(11), at(16)}, at(3))),
                         color);
            break;
        case IconKind::Count: break;
    }
}

Image32 IconArt::Draw(IconKind kind, int side) {
    PixelPainter painter(side, side);
    // Dividing by 128 fits the design square to the image: a side of 64 gives a scale of 0.5.
    Paint(painter, kind, Rgba::White(), static_cast<float>(side) / 128.0f, {});
    return painter.Take();
}

}  // namespace vellix
