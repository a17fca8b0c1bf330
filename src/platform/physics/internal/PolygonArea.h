#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

namespace platform {

/// Checks on shapes before they go to Box2D, which turns a polygon it cannot use into a unit box
/// without a word.
class PolygonArea {
public:
    /// True when the points enclose enough area for Box2D (physics units).
    static bool IsUsable(const std::vector<b2Vec2>& points) {
        if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
        float doubleArea = 0.0f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const b2Vec2& a = points[i];
            const b2Vec2& b = points[(i + 1) % points.size()];
            doubleArea += b2Cross(a, b);
        }
        return std::fabs(doubleArea) * 0.5f > 4.0f * b2_linearSlop * b2_linearSlop;
    }
};

}  // namespace platform
