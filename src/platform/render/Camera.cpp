/*
 * Converts between screen pixels and world units for an orthographic view, and picks the main
 * camera. Both conversions measure from the centre of the viewport, which shows the owner's
 * position, or the world origin when there is no owner. Attaching and detaching keep the camera
 * listed in RenderRegistry, which Main searches.
 */
#include "platform/render/Camera.h"

#include "platform/input/Input.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/SceneObject.h"

namespace platform {

Camera::PixelRect Camera::ViewportPixels() const {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    return {viewport_.x * width, viewport_.y * height, viewport_.width * width, viewport_.height * height};
}

float Camera::UnitsPerPixel() const {
    const PixelRect pixels = ViewportPixels();
    // With a half height of 5 and a viewport 1000 pixels high, a pixel is 2 * 5 / 1000 = 0.01
    // units. A viewport without height gives 0 instead of dividing by zero.
    return pixels.height > 0.0f ? 2.0f * orthographicSize_ / pixels.height : 0.0f;
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    const PixelRect pixels = ViewportPixels();
    const float unitsPerPixel = UnitsPerPixel();
    const Vec3 eye = OwnerPointer() ? Owner().Position() : Vec3{};
    return {eye.x + (screen.x - (pixels.x + pixels.width * 0.5f)) * unitsPerPixel,
            eye.y + (screen.y - (pixels.y + pixels.height * 0.5f)) * unitsPerPixel,
            eye.z + (screen.z == 0.0f ? nearClip_ : screen.z)};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    const PixelRect pixels = ViewportPixels();
    const float unitsPerPixel = UnitsPerPixel();
    const Vec3 eye = OwnerPointer() ? Owner().Position() : Vec3{};
    // A scale of 0 cannot be divided by, so x and y fall back to the viewport's corner.
    if (unitsPerPixel == 0.0f) return {pixels.x, pixels.y, world.z - eye.z};
    return {pixels.x + pixels.width * 0.5f + (world.x - eye.x) / unitsPerPixel,
            pixels.y + pixels.height * 0.5f + (world.y - eye.y) / unitsPerPixel, world.z - eye.z};
}

Camera* Camera::Main() {
    const Scene* scene = RenderRegistry::RunningScene();
    Camera* best = nullptr;
    for (Camera* camera : RenderRegistry::Cameras()) {
        if (!camera->IsActiveAndEnabled() || &camera->OwnerScene() != scene) continue;
        // The strict comparison lets the camera listed first win when depths are equal.
        if (!best || camera->Depth() < best->Depth()) best = camera;
    }
    return best;
}

void Camera::OnAttached() { RenderRegistry::Add(*this, RenderKind::Camera); }

void Camera::OnDetached() { RenderRegistry::Remove(*this); }

}  // namespace platform
