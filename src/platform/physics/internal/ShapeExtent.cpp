/*
 * Measures Box2D shapes for the tunnelling checks. One function gives how thick a shape is, the
 * other how far its outline lies from a turning centre; the judge and the sieve multiply the
 * second by an angle to get travel and compare that with the first. Both switch on the shape type
 * before casting, and keep no state.
 */
#include "platform/physics/internal/ShapeExtent.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <limits>

namespace platform {

float ShapeExtent(const b2Shape& shape) {
    switch (shape.GetType()) {
        case b2Shape::e_circle: return shape.m_radius;
        case b2Shape::e_polygon: {
            const auto& polygon = static_cast<const b2PolygonShape&>(shape);
            float extent = std::numeric_limits<float>::max();
            for (int i = 0; i < polygon.m_count; ++i) {
                // Normals have unit length, so each dot product is the centroid's distance to that
                // side's line. A box with half sizes 1 and 0.25 yields 0.25.
                extent = std::min(extent, b2Dot(polygon.m_normals[i], polygon.m_vertices[i] - polygon.m_centroid));
            }
            return extent + polygon.m_radius;
        }
        default: return shape.m_radius;  // edges and chains are thin
    }
}

float ShapeSwing(const b2Shape& shape, const b2Vec2& center) {
    const auto farthest = [&center](const b2Vec2* points, int count) {
        float distance = 0.0f;
        for (int i = 0; i < count; ++i) distance = std::max(distance, (points[i] - center).Length());
        return distance;
    };
    switch (shape.GetType()) {
        // A circle centred on the turning point swings by 0, since spinning it moves no outline.
        case b2Shape::e_circle: return (static_cast<const b2CircleShape&>(shape).m_p - center).Length();
        case b2Shape::e_polygon: {
            const auto& polygon = static_cast<const b2PolygonShape&>(shape);
            return farthest(polygon.m_vertices, polygon.m_count);
        }
        case b2Shape::e_edge: {
            const auto& edge = static_cast<const b2EdgeShape&>(shape);
            const b2Vec2 ends[] = {edge.m_vertex1, edge.m_vertex2};
            return farthest(ends, 2);
        }
        case b2Shape::e_chain: {
            const auto& chain = static_cast<const b2ChainShape&>(shape);
            return farthest(chain.m_vertices, chain.m_count);
        }
        default: return 0.0f;
    }
}

}  // namespace platform
