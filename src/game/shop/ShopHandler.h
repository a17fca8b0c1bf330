#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The skin catalogue. Completed by the shop subsystem; the ball population only reads the skin
/// in use from it.
class ShopHandler : public platform::Behaviour {
public:
    /// The single instance; null while no shop is in the scene.
    static inline platform::Ref<ShopHandler> instance;

    /// The skin in use: its object's sprite renderer holds the picture every ball shows (none
    /// while no skin is chosen).
    platform::Ref<platform::Component> shopItemToUse;

    void OnCreate() override { instance = this; }

    /// Opens the shop: its screen, camera and carousel input. Does nothing until the shop
    /// subsystem lands.
    void Activate() {}
};

}  // namespace vellix
