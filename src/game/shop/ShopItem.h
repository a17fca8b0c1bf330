#pragma once

#include "platform/core/Vec3.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// One ball skin of the shop: a sprite object on the carousel strip. Its object's name is the
/// skin's identity (shown to the player, and stored when bought or put in use); its sprite is the
/// picture every ball shows while the skin is in use.
class ShopItem : public platform::Behaviour {
public:
    /// Special points the skin costs.
    int price = 0;
    /// The renderer on the skin's own object; looked up at creation.
    platform::Ref<platform::SpriteRenderer> sprite;
    /// The object's local scale at creation: the skin's normal size on the strip.
    platform::Vec3 originalScale = platform::Vec3::One();
    /// True when the skin may be put in use; nothing locks it again.
    bool unlocked = false;
    /// Owned from the start (the first skin).
    bool unlockedByDefault = false;

    void OnCreate() override;
    /// Unlocked when the stored purchases name it, or by default.
    void OnStart() override;

    /// Buys the skin through the shop. It is unlocked, and drawn in full colour, only once the
    /// purchase and its price are stored; a refused write throws and leaves it locked.
    void Buy();
    /// Unlocks the skin when the stored purchases name it or it is owned by default (the shop
    /// asks before the skin's first frame, when it resolves the skin in use).
    void RefreshUnlocked();
};

}  // namespace vellix
