/*
 * Rasterises signed-distance shapes into a float buffer of premultiplied colour, then packs that
 * buffer into 8-bit pixels. The static makers return closures giving a point's distance to an
 * edge; Fill, Erase and Light pass such a closure to ForEachCovered, which turns distance into
 * coverage and hands back the pixels to blend. Calls build on what earlier ones left in pixels_,
 * so order matters: Light changes nothing where no paint lies yet. Take only reads the buffer, so
 * painting can go on after it.
 */
#include "platform/render/PixelPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace platform {
namespace {

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Projects p onto the line and clamps to the ends, which gives strokes their round caps. For a
// (0,0), b (10,0) and p (13,4), t is 1.3, clamped to 1, and the distance is 5. A zero-length
// segment counts as the point a.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 along = b - a;
    const float lengthSquared = along.SquaredLength();
    const float t = lengthSquared > 0.0f ? Clamp01(Dot(p - a, along) / lengthSquared) : 0.0f;
    return Length(p - (a + along * t));
}

// With y pointing down, growing degrees run clockwise: 90 lands below the centre.
Vec2 OnCircle(Vec2 centre, float radius, float degrees) {
    const float radians = degrees * kPi / 180.0f;
    return centre + Vec2{std::cos(radians), std::sin(radians)} * radius;
}

}  // namespace

// Sizes below 1 become 1. The buffer is sized from the clamped members, which the class declares
// before pixels_ so that they are set first.
PixelPainter::PixelPainter(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

// Visits the whole image however small the shape is, so each call costs width × height evaluations
// of the shape.
template <typename Paint>
void PixelPainter::ForEachCovered(const Shape& shape, Paint&& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Vec2 point{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // A pixel centre on the edge gets 0.5; 0.2 pixels outside gives 0.3; half a pixel or
            // more inside gives full coverage.
            const float coverage = Clamp01(0.5f - shape(point));
            if (coverage > 0.0f) {
                paint(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                              static_cast<std::size_t>(x)],
                      point, coverage);
            }
        }
    }
}

void PixelPainter::Fill(const Shape& shape, Rgba color) {
    Fill(shape, [color](Vec2) { return color; });
}

void PixelPainter::Fill(const Shape& shape, const Shader& shade) {
    ForEachCovered(shape, [&shade](Premultiplied& pixel, Vec2 point, float coverage) {
        const Rgba color = shade(point);
        // Source-over blending on premultiplied values. Opaque white at coverage 0.5 over an empty
        // pixel leaves 0.5 in all four channels, which Take turns back into white at half opacity.
        const float a = Clamp01(color.a) * coverage;
        const float keep = 1.0f - a;
        pixel = {color.r * a + pixel.r * keep, color.g * a + pixel.g * keep, color.b * a + pixel.b * keep,
                 a + pixel.a * keep};
    });
}

void PixelPainter::Erase(const Shape& shape) {
    ForEachCovered(shape, [](Premultiplied& pixel, Vec2, float coverage) {
        // Scaling colour and alpha alike keeps the pixel's own colour and lowers only its opacity.
        const float keep = 1.0f - coverage;
        pixel = {pixel.r * keep, pixel.g * keep, pixel.b * keep, pixel.a * keep};
    });
}

void PixelPainter::Light(const Shape& shape, const std::function<float(Vec2)>& factor,
                         const std::function<float(Vec2)>& shine) {
    ForEachCovered(shape, [&factor, &shine](Premultiplied& pixel, Vec2 point, float coverage) {
        // Coverage fades the factor towards 1 at the edge: factor 0.5 at coverage 0.5 scales by
        // 0.75.
        const float scale = LerpUnclamped(1.0f, factor(point), coverage);
        const float light = shine(point) * coverage * pixel.a;
        // No channel may exceed alpha in premultiplied form, so the sum is capped there. Alpha
        // itself stays, so lighting never widens the painted area.
        pixel = {Clamp(pixel.r * scale + light, 0.0f, pixel.a), Clamp(pixel.g * scale + light, 0.0f, pixel.a),
                 Clamp(pixel.b * scale + light, 0.0f, pixel.a), pixel.a};
    });
}

Image32 PixelPainter::Take() const {
    Image32 image;
    image.width = width_;
    image.height = height_;
    image.pixels.reserve(pixels_.size());
    for (const Premultiplied& pixel : pixels_) {
        // Empty pixels have no colour to recover, and skipping them avoids dividing by zero.
        if (pixel.a <= 0.0f) {
            image.pixels.push_back(0u);
            continue;
        }
        const float unscale = 1.0f / pixel.a;
        const Rgba straight{pixel.r * unscale, pixel.g * unscale, pixel.b * unscale, pixel.a};
        // Alpha goes in the top byte, then red, green and blue, the layout Png::Save reads as
        // ARGB8888.
        image.pixels.push_back(static_cast<std::uint32_t>(ChannelToByte(straight.a)) << 24 |
                               static_cast<std::uint32_t>(ChannelToByte(straight.r)) << 16 |
                               static_cast<std::uint32_t>(ChannelToByte(straight.g)) << 8 | ChannelToByte(straight.b));
    }
    return image;
}

PixelPainter::Shape PixelPainter::Circle(Vec2 centre, float radius) {
    return [centre, radius](Vec2 p) { return Length(p - centre) - radius; };
}

PixelPainter::Shape PixelPainter::Box(Vec2 centre, Vec2 half, float cornerRadius) {
    // Capping the radius at the smaller half-size keeps the inner rectangle from going negative:
    // half (10,4) with radius 6 uses 4.
    const float r = std::min({cornerRadius, half.x, half.y});
    return [centre, half, r](Vec2 p) {
        const Vec2 q{std::fabs(p.x - centre.x) - (half.x - r), std::fabs(p.y - centre.y) - (half.y - r)};
        const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        // The first term measures points beyond the inner rectangle, the second those within it.
        // With half (10,4) and r 4, the point 10 right of centre has q (4,0), so 4 + 0 - 4 puts it
        // on the edge.
        return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

PixelPainter::Shape PixelPainter::Segment(Vec2 a, Vec2 b, float width) {
    return [a, b, width](Vec2 p) { return SegmentDistance(p, a, b) - width * 0.5f; };
}

PixelPainter::Shape PixelPainter::Arc(Vec2 centre, float radius, float fromDegrees, float toDegrees, float width) {
    const float sweep = toDegrees - fromDegrees;
    const Vec2 start = OnCircle(centre, radius, fromDegrees);
    const Vec2 end = OnCircle(centre, radius, toDegrees);
    return [=](Vec2 p) {
        // The angle is taken relative to the start, and fmod keeps the sign, so negatives are
        // lifted by 360. An arc across zero is given as 350 to 370: a point at 5 becomes -345,
        // then 15, within the sweep of 20.
        float degrees = std::atan2(p.y - centre.y, p.x - centre.x) * 180.0f / kPi - fromDegrees;
        degrees = std::fmod(degrees, 360.0f);
        if (degrees < 0.0f) degrees += 360.0f;
        const float distance =
            degrees <= sweep ? std::fabs(Length(p - centre) - radius) : std::min(Length(p - start), Length(p - end));
        return distance - width * 0.5f;
    };
}

PixelPainter::Shape PixelPainter::Ring(Vec2 centre, float radius, float width) {
    return [centre, radius, width](Vec2 p) { return std::fabs(Length(p - centre) - radius) - width * 0.5f; };
}

PixelPainter::Shape PixelPainter::Polygon(std::vector<Vec2> corners, float cornerRadius) {
    return [corners = std::move(corners), cornerRadius](Vec2 p) {
        // With no corners the loop never runs and this huge distance stands, so nothing is
        // covered.
        float nearest = 1e30f;
        bool inside = false;
        // j trails i and starts at the last corner, so the closing edge is included.
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Vec2 a = corners[j];
            const Vec2 b = corners[i];
            nearest = std::min(nearest, SegmentDistance(p, a, b));
            // Even-odd test: each edge crossed by a ray towards +x flips the state, so winding
            // direction does not matter. The first condition rules out level edges, whose a.y -
            // b.y would divide by zero.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        }
        return (inside ? -nearest : nearest) - cornerRadius;
    };
}

PixelPainter::Shape PixelPainter::Ellipse(Vec2 centre, Vec2 radii, float degrees) {
    const float radians = degrees * kPi / 180.0f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return [=](Vec2 p) {
        const Vec2 d = p - centre;
        // Turns the point back by the ellipse's angle so that the radii line up with the axes.
        // Both radii must be non-zero for the division below.
        const Vec2 local{d.x * cosine + d.y * sine, -d.x * sine + d.y * cosine};
        const Vec2 scaled{local.x / radii.x, local.y / radii.y};
        const float k = Length(scaled);
        // First-order distance: the implicit value over its gradient.
        const Vec2 gradient{scaled.x / radii.x, scaled.y / radii.y};
        const float gradientLength = Length(gradient);
        // With radii 10 and 5, a point 12 out along the long axis has k 1.2 and gradient 0.12,
        // giving 2. At the exact centre the gradient vanishes, so the depth to the nearest rim is
        // returned instead.
        return gradientLength > 0.0f ? (k - 1.0f) * k / gradientLength : -std::min(radii.x, radii.y);
    };
}

PixelPainter::Shape PixelPainter::Star(Vec2 centre, float outerRadius, float innerRadius, int points,
                                       float cornerRadius) {
    std::vector<Vec2> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top, since -90 points up, and alternates outer and inner corners. Five
        // points step by 36 degrees: -90 outer, -54 inner, -18 outer.
        const float degrees = -90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points);
        corners.push_back(OnCircle(centre, i % 2 == 0 ? outerRadius : innerRadius, degrees));
    }
    return Polygon(std::move(corners), cornerRadius);
}

PixelPainter::Shape PixelPainter::Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

PixelPainter::Shape PixelPainter::Intersection(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

PixelPainter::Shape PixelPainter::Subtraction(Shape a, Shape b) {
    // Negating b swaps its inside and outside, so this is the intersection of a with everything
    // but b.
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); };
}

}  // namespace platform
