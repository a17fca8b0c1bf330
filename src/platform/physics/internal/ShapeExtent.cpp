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
                extent = std::min(extent, b2Dot(polygon.m_normals[i], polygon.m_vertices[i] - polygon.m_centroid));
            }
            return extent + polygon.m_radius;
        }
        default: return shape.m_radius;  // edges and chains are thin
    }
}

float ThinnestStillExtent(const b2World& world) {
    float thinnest = std::numeric_limits<float>::max();
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_dynamicBody || !body->IsEnabled()) continue;
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            if (!fixture->IsSensor()) thinnest = std::min(thinnest, ShapeExtent(*fixture->GetShape()));
        }
    }
    return thinnest;
}

}  // namespace platform
