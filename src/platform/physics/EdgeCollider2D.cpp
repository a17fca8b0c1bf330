/*
 * Turns a line of points into Box2D edge fixtures, one for each neighbouring pair, so four points
 * give at most three edges; the line closes only if the last point repeats the first.
 */
#include <box2d/box2d.h>

#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/SceneObject.h"

namespace platform {

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    MarkDirty();
}

void EdgeCollider2D::BuildShapes(b2Body& body, const ShapeMapping& toBody) {
    if (points_.size() < 2) {
        Log::Warning("EdgeCollider2D on '" + Owner().Name() + "' needs at least 2 points; it has " +
                     std::to_string(points_.size()));
        return;
    }
    // Separate two-sided edges: Box2D's chains collide on one side only.
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        const b2Vec2 start = toBody.ToBody(points_[i]);
        const b2Vec2 end = toBody.ToBody(points_[i + 1]);
        // Skips segments no longer than Box2D's slop, measured after the mapping to body space;
        // comparing squares saves the root.
        if (b2DistanceSquared(start, end) <= b2_linearSlop * b2_linearSlop) continue;
        b2EdgeShape edge;
        edge.SetTwoSided(start, end);
        AddFixture(body, edge);
    }
}

}  // namespace platform
