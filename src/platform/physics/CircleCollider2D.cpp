/*
 * Gives a circle collider its size, by hand or once from a neighbour's bounds, and builds its
 * Box2D circle.
 */
#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics/Collider2D.h"
#include "platform/scene/LocalBounds.h"
#include "platform/scene/SceneObject.h"

namespace platform {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    MarkDirty();
}

void CircleCollider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    MarkDirty();
}

void CircleCollider2D::OnAttached() {
    if (fitPending_) {
        fitPending_ = false;
        // Fit to what is drawn beside it (a sprite), once: radius covers the larger side.
        for (const auto& component : Owner().Components()) {
            const auto* bounds = dynamic_cast<const LocalBounds*>(component.get());
            Vec2 center;
            Vec2 size;
            // Bounds of 2 by 3 give radius 1.5; a component that reports none is passed over, and
            // if none is found the radius and offset stay as set.
            if (!bounds || !bounds->GetLocalBounds(center, size)) continue;
            radius_ = std::max(size.x, size.y) * 0.5f;
            offset_ = center;
            break;
        }
    }
    Collider2D::OnAttached();
}

void CircleCollider2D::BuildShapes(b2Body& body, const ShapeMapping& toBody) {
    const float radius = toBody.RoundLength(radius_);
    // Negated so that a NaN radius is refused along with zero and negative ones; the collider then
    // has no fixture.
    if (!(radius > 0.0f)) return;
    b2CircleShape circle;
    circle.m_p = toBody.ToBody(offset_);
    circle.m_radius = radius;
    AddFixture(body, circle);
}

}  // namespace platform
