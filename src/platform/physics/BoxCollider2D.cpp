#include <box2d/box2d.h>

#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/physics/internal/PolygonArea.h"

namespace platform {

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    MarkDirty();
}

void BoxCollider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    MarkDirty();
}

void BoxCollider2D::BuildShapes(b2Body& body, const ShapeMapping& toBody) {
    const Vec2 half = size_ * 0.5f;
    // Corners mapped one by one, so that a child turned on its body gets a turned box.
    const std::vector<b2Vec2> corners{
        toBody.ToBody(offset_ + Vec2{-half.x, -half.y}), toBody.ToBody(offset_ + Vec2{half.x, -half.y}),
        toBody.ToBody(offset_ + Vec2{half.x, half.y}), toBody.ToBody(offset_ + Vec2{-half.x, half.y})};
    if (!PolygonArea::IsUsable(corners)) return;  // a box scaled to nothing (growing in) has no area yet
    b2PolygonShape box;
    box.Set(corners.data(), static_cast<int32>(corners.size()));
    AddFixture(body, box);
}

}  // namespace platform
