/*
 * Works out the area a sprite covers, first around its object's origin and then in the world, and
 * lists the component with the RenderRegistry while it is attached.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/render/RenderRegistry.h"
#include "platform/scene/SceneObject.h"

namespace platform {

bool SpriteRenderer::GetLocalBounds(Vec2& center, Vec2& size) const {
    if (!sprite_) return false;
    size = sprite_->WorldSize();
    const Vec2 pivot = sprite_->Pivot();
    // With pivot 0, 0 and size 2 × 1 the centre is 1, 0.5; flipping makes it -1, 0.5.
    center = {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
    if (flipX_) center.x = -center.x;
    return true;
}

Bounds2D SpriteRenderer::WorldBounds() const {
    Vec2 center;
    Vec2 size;
    if (!OwnerPointer()) return {};
    if (!GetLocalBounds(center, size)) return {Owner().Position().XY(), {}};
    const Vec2 half = size * 0.5f;
    Vec2 low{1e30f, 1e30f};
    Vec2 high{-1e30f, -1e30f};
    // A turned sprite can have any corner outermost, so all four are transformed before taking the
    // extremes.
    for (const Vec2 corner :
         {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
        const Vec2 world = Owner().LocalToWorld(Vec3(center + corner)).XY();
        low = {std::min(low.x, world.x), std::min(low.y, world.y)};
        high = {std::max(high.x, world.x), std::max(high.y, world.y)};
    }
    return {(low + high) * 0.5f, high - low};
}

void SpriteRenderer::OnAttached() { RenderRegistry::Add(*this, RenderKind::Sprite); }

void SpriteRenderer::OnDetached() { RenderRegistry::Remove(*this); }

}  // namespace platform
