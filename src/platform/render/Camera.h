#pragma once

#include <cstdint>

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

namespace platform {

/// A viewport rectangle in 0..1 of the screen, from the bottom-left.
struct ViewportRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

/// An orthographic camera looking down -z at its object's x, y. It draws the objects whose layer
/// is in its culling mask; cameras draw in increasing depth. Screen points are in pixels with the
/// origin at the bottom-left corner.
class Camera : public Component {
public:
    Camera() = default;

    /// Half the visible height in world units.
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    float NearClip() const { return nearClip_; }
    void SetNearClip(float distance) { nearClip_ = distance; }
    std::uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    ViewportRect Viewport() const { return viewport_; }
    void SetViewport(ViewportRect viewport) { viewport_ = viewport; }
    /// Fills the viewport before drawing when set.
    bool ClearsBackground() const { return clears_; }
    void SetClearsBackground(bool clears) { clears_ = clears; }
    Rgba BackgroundColor() const { return background_; }
    void SetBackgroundColor(Rgba color) { background_ = color; }

    /// The world point under a screen pixel (z = the camera's z + near clip when z is 0).
    Vec3 ScreenToWorld(Vec3 screen) const;
    /// The screen pixel of a world point.
    Vec3 WorldToScreen(Vec3 world) const;
    /// World units per screen pixel.
    float UnitsPerPixel() const;

    /// The enabled camera of lowest depth on an active object, or null.
    static Camera* Main();

    /// The viewport in screen pixels (origin bottom-left) for the current screen size.
    struct PixelRect {
        float x, y, width, height;
    };
    PixelRect ViewportPixels() const;

    void OnAttached() override;
    void OnDetached() override;

private:
    float orthographicSize_ = 5.0f;
    float depth_ = 0.0f;
    float nearClip_ = 0.3f;
    std::uint32_t cullingMask_ = 0xffffffffu;
    ViewportRect viewport_;
    bool clears_ = true;
    Rgba background_ = Rgba::FromHex(0x10142a);
};

}  // namespace platform
