#pragma once

#include "platform/core/Rgba.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/LocalBounds.h"

namespace platform {

/// A rectangle in world units.
struct Bounds2D {
    Vec2 center;
    Vec2 size;
    Vec2 Min() const { return center - size * 0.5f; }
    Vec2 Max() const { return center + size * 0.5f; }
};

/// Draws a sprite at its object's transform, tinted by a colour (alpha included). Lower sorting
/// orders are drawn first.
class SpriteRenderer : public Component, public LocalBounds {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(SpriteRef sprite) : sprite_(std::move(sprite)) {}

    const SpriteRef& GetSprite() const { return sprite_; }
    void SetSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    Rgba Color() const { return color_; }
    void SetColor(Rgba color) { color_ = color; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    /// Mirrors the picture.
    /// Drawn unrotated whatever its object's rotation: a label on something that spins.
    bool Upright() const { return upright_; }
    void SetUpright(bool upright) { upright_ = upright; }
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }

    /// The drawn area in world units (axis-aligned around the turned sprite).
    Bounds2D WorldBounds() const;
    bool GetLocalBounds(Vec2& center, Vec2& size) const override;

    void OnAttached() override;
    void OnDetached() override;

private:
    SpriteRef sprite_;
    Rgba color_ = Rgba::White();
    int sortingOrder_ = 0;
    bool flipX_ = false;
    bool upright_ = false;
};

}  // namespace platform
