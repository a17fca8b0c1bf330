/*
 * Paints a ball in three layers on one painter: a white disc, the skin's grey pattern, then
 * lighting over the whole disc. The lighting treats the flat disc as a sphere by working out a
 * surface normal for a point from the same centre and radius that place the pattern. Pattern sizes
 * are fractions of that radius, so a design keeps its proportions when the side length changes.
 */
#include "game/art/BallArt.h"

#include <cmath>
#include <vector>

#include "platform/core/Math.h"

namespace vellix {

using platform::Image32;
using platform::PixelPainter;
using platform::Rgba;
using platform::Vec2;
using platform::Vec3;
using platform::Clamp;
using platform::Clamp01;
using platform::kPi;
namespace {

using Shape = PixelPainter::Shape;

Rgba Grey(float level) { return {level, level, level, 1.0f}; }

/// The unit sphere's surface normal under a point of the disc (z towards the viewer).
Vec3 Normal(Vec2 point, Vec2 centre, float radius) {
    // The radius must not be 0. For a point just outside it, 1 - x² - y² is negative, and the max
    // below makes z 0 there instead of NaN.
    const float x = (point.x - centre.x) / radius;
    const float y = (point.y - centre.y) / radius;
    const float z = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
    return {x, y, z};
}

// A later fill covers an earlier one, and parts left unpainted keep the white of the disc below.
// Shapes that could cross the rim go through clipped; the others are sized to stay within it.
void DrawPattern(PixelPainter& painter, BallSkin skin, Vec2 c, float r) {
    const Shape disc = PixelPainter::Circle(c, r);
    const auto clipped = [&disc](Shape shape) { return PixelPainter::Intersection(std::move(shape), disc); };
    switch (skin) {
        case BallSkin::Classic:
        case BallSkin::Count: break;
        case BallSkin::Stripe:
            painter.Fill(clipped(PixelPainter::Box(c, {r, r * 0.34f})), Grey(0.5f));
            painter.Fill(clipped(PixelPainter::Box(c + Vec2{0, -r * 0.38f}, {r, r * 0.03f})), Grey(0.82f));
            painter.Fill(clipped(PixelPainter::Box(c + Vec2{0, r * 0.38f}, {r, r * 0.03f})), Grey(0.82f));
            break;
        case BallSkin::EightBall: {
            painter.Fill(disc, Grey(0.24f));
            const Vec2 face = c + Vec2{0, -r * 0.04f};
            painter.Fill(PixelPainter::Circle(face, r * 0.42f), Grey(1.0f));
            painter.Fill(PixelPainter::Ring(face + Vec2{0, -r * 0.12f}, r * 0.09f, r * 0.065f), Grey(0.12f));
            painter.Fill(PixelPainter::Ring(face + Vec2{0, r * 0.11f}, r * 0.12f, r * 0.07f), Grey(0.12f));
            break;
        }
        case BallSkin::RingedPlanet: {
            painter.Fill(disc, [c, r](Vec2 p) {
                const float band = std::sin((p.y - c.y) / r * 9.0f + (p.x - c.x) / r * 1.2f);
                return Grey(0.78f + 0.1f * band);
            });
            const Shape ellipse = PixelPainter::Ellipse(c, {r * 0.97f, r * 0.3f}, -18.0f);
            // A shape acts as a signed distance, negative inside. Taking the absolute value and
            // subtracting 0.055 r therefore keeps just a strip along the ellipse's outline.
            const Shape ring = [ellipse, r](Vec2 p) { return std::fabs(ellipse(p)) - r * 0.055f; };
            // Subtracting from y before the lookup moves this strip down by 0.09 r. It is filled
            // before the ring, which then covers it where the two overlap.
            const Shape shadow = [ellipse, r](Vec2 p) {
                return std::fabs(ellipse(p + Vec2{0, -r * 0.09f})) - r * 0.03f;
            };
            painter.Fill(clipped(shadow), Grey(0.45f));
            painter.Fill(clipped(ring), Grey(1.0f));
            break;
        }
        case BallSkin::Eyeball:
            painter.Fill(PixelPainter::Circle(c, r * 0.47f), Grey(0.5f));
            painter.Fill(PixelPainter::Circle(c, r * 0.36f), Grey(0.68f));
            painter.Fill(PixelPainter::Circle(c, r * 0.2f), Grey(0.06f));
            painter.Fill(PixelPainter::Circle(c + Vec2{-r * 0.1f, -r * 0.11f}, r * 0.075f), Grey(1.0f));
            break;
        case BallSkin::Smiley:
            painter.Fill(PixelPainter::Ellipse(c + Vec2{-r * 0.3f, -r * 0.22f}, {r * 0.09f, r * 0.16f}), Grey(0.12f));
            painter.Fill(PixelPainter::Ellipse(c + Vec2{r * 0.3f, -r * 0.22f}, {r * 0.09f, r * 0.16f}), Grey(0.12f));
            // Angles grow clockwise from the right because y runs down, so 28 to 152 degrees is
            // the lower part of the circle, a smile.
            painter.Fill(PixelPainter::Arc(c + Vec2{0, r * 0.02f}, r * 0.5f, 28.0f, 152.0f, r * 0.11f), Grey(0.12f));
            break;
        case BallSkin::LuckyStar:
            painter.Fill(PixelPainter::Star(c + Vec2{0, r * 0.04f}, r * 0.64f, r * 0.27f, 5, r * 0.03f), Grey(0.45f));
            break;
        case BallSkin::Checkers:
            painter.Fill(disc, [c, r](Vec2 p) {
                const Vec3 n = Normal(p, c, r);
                const float longitude = std::atan2(n.x, n.z);
                const float latitude = std::asin(Clamp(n.y, -1.0f, 1.0f));
                // Cells are about 0.449 radians wide. Longitude and latitude 0.1 give 0 + 0,
                // white; longitude -0.1 gives -1 + 0, and -1 % 2 is not 0, so grey. A plain cast
                // instead of floor would put both in cell 0 and double its width.
                const int cell = static_cast<int>(std::floor(longitude / (kPi / 7.0f))) +
                                 static_cast<int>(std::floor(latitude / (kPi / 7.0f)));
                return Grey(cell % 2 == 0 ? 1.0f : 0.5f);
            });
            break;
        case BallSkin::Bullseye:
            painter.Fill(PixelPainter::Circle(c, r * 0.78f), Grey(0.28f));
            painter.Fill(PixelPainter::Circle(c, r * 0.52f), Grey(1.0f));
            painter.Fill(PixelPainter::Circle(c, r * 0.27f), Grey(0.28f));
            break;
        case BallSkin::Heart: {
            // Painter y runs down: the lobes sit above the point.
            const Shape lobes = PixelPainter::Union(PixelPainter::Circle(c + Vec2{-r * 0.26f, -r * 0.14f}, r * 0.3f),
                                                    PixelPainter::Circle(c + Vec2{r * 0.26f, -r * 0.14f}, r * 0.3f));
            const Shape point = PixelPainter::Polygon(
                {c + Vec2{-r * 0.53f, -r * 0.04f}, c + Vec2{r * 0.53f, -r * 0.04f}, c + Vec2{0, r * 0.6f}}, r * 0.04f);
            painter.Fill(PixelPainter::Union(lobes, point), Grey(0.3f));
            break;
        }
        case BallSkin::HalfMoon: {
            // The lower right half dark, split along the diagonal.
            const Shape half =
                PixelPainter::Polygon({c + Vec2{r * 2, -r * 2}, c + Vec2{r * 2, r * 2}, c + Vec2{-r * 2, r * 2}});
            // The triangle's long side runs through the centre and its corners lie well outside
            // the disc, so after clipping only the diagonal shapes the cut.
            painter.Fill(clipped(half), Grey(0.3f));
            break;
        }
        case BallSkin::Dice:
            for (const float step : {-1.0f, 0.0f, 1.0f}) {
                painter.Fill(PixelPainter::Circle(c + Vec2{r * 0.42f * step, r * 0.42f * step}, r * 0.19f), Grey(0.2f));
            }
            break;
        case BallSkin::Football: {
            const auto pentagon = [](Vec2 centre, float radius, float turnDegrees) {
                std::vector<Vec2> corners;
                for (int i = 0; i < 5; ++i) {
                    const float angle = (turnDegrees + 72.0f * static_cast<float>(i) - 90.0f) * kPi / 180.0f;
                    corners.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * radius);
                }
                return PixelPainter::Polygon(std::move(corners), radius * 0.08f);
            };
            painter.Fill(pentagon(c, r * 0.3f, 0.0f), Grey(0.22f));
            for (int i = 0; i < 5; ++i) {
                // The outer patches face the middles of the central pentagon's sides, the first
                // one straight down. Their 36-degree turn points one corner of each away from the
                // centre, to about 1.17 r, so the rim has to cut them.
                const float angle = (72.0f * static_cast<float>(i) + 90.0f) * kPi / 180.0f;
                painter.Fill(clipped(pentagon(c + Vec2{std::cos(angle), std::sin(angle)} * r * 0.9f, r * 0.27f, 36.0f)),
                             Grey(0.22f));
            }
            break;
        }
        case BallSkin::Plus:
            painter.Fill(PixelPainter::Box(c, {r * 0.6f, r * 0.2f}, r * 0.05f), Grey(0.28f));
            painter.Fill(PixelPainter::Box(c, {r * 0.2f, r * 0.6f}, r * 0.05f), Grey(0.28f));
            break;
    }
}

}  // namespace

Image32 BallArt::Draw(BallSkin skin, int side) {
    PixelPainter painter(side, side);
    const float half = static_cast<float>(side) * 0.5f;
    const Vec2 c{half, half};
    // One pixel of margin leaves room for a soft edge. The side must be more than 2, or no radius
    // is left for Normal to divide by.
    const float r = half - 1.0f;
    const Shape disc = PixelPainter::Circle(c, r);
    painter.Fill(disc, Grey(1.0f));
    DrawPattern(painter, skin, c, r);

    // Light from the upper left and towards the viewer.
    const Vec3 light = Vec3{-0.45f, -0.55f, 0.7f}.Normalized();
    // The highlight peaks where the normal matches this direction, about 0.24 r left of the centre
    // and 0.3 r above it.
    const Vec3 halfway = (light + Vec3{0, 0, 1}).Normalized();
    painter.Light(
        disc,
        [c, r, light](Vec2 p) {
            const Vec3 n = Normal(p, c, r);
            const float diffuse = std::max(0.0f, n.x * light.x + n.y * light.y + n.z * light.z);
            // Darkens towards the edge: n.z is 1 at the centre, which leaves the factor at 1, and
            // 0 at the edge, where it falls to 0.78. The returned shading is then near 0.9 at the
            // centre and 0.47 at an edge turned away from the light.
            const float rim = 1.0f - 0.22f * std::pow(Clamp01(1.0f - n.z), 2.0f);
            return (0.6f + 0.42f * diffuse) * rim;
        },
        [c, r, halfway](Vec2 p) {
            const Vec3 n = Normal(p, c, r);
            const float facing = std::max(0.0f, n.x * halfway.x + n.y * halfway.y + n.z * halfway.z);
            // The power of 60 makes a small bright spot, the power of 6 a wide faint sheen. A
            // facing of 0.95 leaves about 0.04 of the first and 0.07 of the second.
            return 0.85f * std::pow(facing, 60.0f) + 0.1f * std::pow(facing, 6.0f);
        });
    return painter.Take();
}

}  // namespace vellix
