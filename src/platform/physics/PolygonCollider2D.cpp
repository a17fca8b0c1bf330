/*
 * Turns a list of local points into one Box2D polygon fixture. Setting the points only marks the
 * collider dirty; the fixture is made when BuildShapes runs for a body.
 */
#include <box2d/box2d.h>

#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/internal/PolygonArea.h"
#include "platform/scene/SceneObject.h"

namespace platform {

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    MarkDirty();
}

void PolygonCollider2D::BuildShapes(b2Body& body, const ShapeMapping& toBody) {
    std::vector<b2Vec2> local;
    std::vector<b2Vec2> mapped;
    for (Vec2 point : points_) {
        local.push_back({point.x, point.y});
        mapped.push_back(toBody.ToBody(point));
    }
    // The unscaled points are judged first, so the warning speaks of the points themselves; good
    // points flattened by the mapping return silently below.
    if (!PolygonArea::IsUsable(local)) {
        Log::Warning("PolygonCollider2D on '" + Owner().Name() + "' needs 3 to 8 points enclosing an area; it has " +
                     std::to_string(points_.size()) + " points");
        return;
    }
    if (!PolygonArea::IsUsable(mapped)) return;  // scaled down to nothing (growing in): no area yet
    b2PolygonShape polygon;
    polygon.Set(mapped.data(), static_cast<int32>(mapped.size()));
    AddFixture(body, polygon);
}

}  // namespace platform
