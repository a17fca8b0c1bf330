#pragma once

#include "platform/core/Rgba.h"
#include "platform/render/FillMethod.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace platform {

/// A UI picture stretched over its RectTransform, tinted by a colour; a fill amount below 1 shows
/// only part of it (from the left, or clockwise from the top). No sprite: a plain rectangle.
class Image : public Component {
public:
    Image() = default;
    explicit Image(SpriteRef sprite) : sprite_(std::move(sprite)) {}

    const SpriteRef& GetSprite() const { return sprite_; }
    void SetSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    Rgba Color() const { return color_; }
    void SetColor(Rgba color) { color_ = color; }
    FillMethod Fill() const { return fill_; }
    void SetFill(FillMethod method) { fill_ = method; }
    /// 0..1.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    /// Keeps the sprite's proportions inside the rectangle.
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }
    /// Whether the image takes the pointer: a press on it goes to the Button on it or on its
    /// nearest ancestor, and never to what lies beneath (default on, so panels shield what they
    /// cover).
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool takesPointer) { raycastTarget_ = takesPointer; }

    void OnAttached() override;
    void OnDetached() override;

private:
    SpriteRef sprite_;
    Rgba color_ = Rgba::White();
    FillMethod fill_ = FillMethod::None;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
    bool raycastTarget_ = true;
};

}  // namespace platform
