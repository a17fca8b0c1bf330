#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Marks the carousel strip: the object whose children are the skins, in shop order.
class ShopItemContainer : public platform::Behaviour {
public:
    /// The strip of this scene, set at creation.
    static inline platform::Ref<ShopItemContainer> instance;

    void OnCreate() override { instance = this; }
};

}  // namespace vellix
