/*
 * Looks up its own object's camera at creation and switches it later; with none found,
 * CameraActive does nothing.
 */
#include "game/shop/ShopCamera.h"

#include "platform/scene/SceneObject.h"

namespace vellix {

void ShopCamera::OnCreate() {
    instance = this;
    currentCamera = Owner().GetComponent<platform::Camera>();
}

void ShopCamera::CameraActive(bool activated) {
    if (platform::Camera* camera = currentCamera.Get()) camera->SetEnabled(activated);
}

}  // namespace vellix
