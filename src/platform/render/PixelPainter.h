#pragma once

#include <functional>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/render/Sprite.h"

namespace platform {

/// Draws smooth-edged shapes into an RGBA image: the drawing code behind the sprites we make
/// ourselves. A shape is a signed distance in pixels (negative inside); its edge is smoothed over
/// one pixel, so shapes stay clean at any size. Coordinates are pixels from the top-left, y down;
/// angles are degrees clockwise from +x as seen.
class PixelPainter {
public:
    using Shape = std::function<float(Vec2)>;
    using Shader = std::function<Rgba(Vec2)>;

    /// A transparent image of width × height pixels.
    PixelPainter(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Paints a colour over the shape.
    void Fill(const Shape& shape, Rgba color);
    /// Paints a colour worked out per point over the shape.
    void Fill(const Shape& shape, const Shader& shade);
    /// Makes the shape transparent again.
    void Erase(const Shape& shape);
    /// Multiplies the colour inside the shape by a factor worked out per point, and adds light
    /// (the shine of a glossy surface) on top.
    void Light(const Shape& shape, const std::function<float(Vec2)>& factor, const std::function<float(Vec2)>& shine);
    /// The finished image.
    Image32 Take() const;

    static Shape Circle(Vec2 centre, float radius);
    /// A rectangle of half-size half around centre with corners rounded by cornerRadius.
    static Shape Box(Vec2 centre, Vec2 half, float cornerRadius = 0.0f);
    /// A stroke from a to b, width wide, with round ends.
    static Shape Segment(Vec2 a, Vec2 b, float width);
    /// A stroke along the circle from angle from to angle to (clockwise as seen), round ends.
    static Shape Arc(Vec2 centre, float radius, float fromDegrees, float toDegrees, float width);
    /// A stroke along a whole circle.
    static Shape Ring(Vec2 centre, float radius, float width);
    /// A filled polygon, corners in order, rounded by cornerRadius (grown by it).
    static Shape Polygon(std::vector<Vec2> corners, float cornerRadius = 0.0f);
    /// An ellipse (approximate distance, good enough for smooth edges), turned by degrees.
    static Shape Ellipse(Vec2 centre, Vec2 radii, float degrees = 0.0f);
    /// A star of points points.
    static Shape Star(Vec2 centre, float outerRadius, float innerRadius, int points, float cornerRadius = 0.0f);
    static Shape Union(Shape a, Shape b);
    static Shape Intersection(Shape a, Shape b);
    static Shape Subtraction(Shape a, Shape b);

private:
    struct Premultiplied {
        float r = 0, g = 0, b = 0, a = 0;
    };
    template <typename Paint>
    void ForEachCovered(const Shape& shape, Paint&& paint);

    int width_;
    int height_;
    std::vector<Premultiplied> pixels_;
};

}  // namespace platform
