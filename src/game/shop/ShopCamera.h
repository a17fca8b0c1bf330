#pragma once

#include "platform/render/Camera.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The second camera, which looks at the carousel strip: on only while the shop is open, drawn
/// over the play field.
class ShopCamera : public platform::Behaviour {
public:
    /// Set at creation.
    static inline platform::Ref<ShopCamera> instance;

    /// The camera on the same object, looked up at creation.
    platform::Ref<platform::Camera> currentCamera;

    void OnCreate() override;
    /// Switches the camera on or off.
    void CameraActive(bool activated);
};

}  // namespace vellix
