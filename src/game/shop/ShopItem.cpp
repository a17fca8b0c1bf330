#include "game/shop/ShopItem.h"

#include <algorithm>

#include "game/shop/ShopHandler.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void ShopItem::OnCreate() {
    sprite = Owner().GetComponent<platform::SpriteRenderer>();
    originalScale = Owner().LocalScale();
}

void ShopItem::OnStart() { RefreshUnlocked(); }

void ShopItem::RefreshUnlocked() {
    if (unlocked || unlockedByDefault) {
        unlocked = true;
    } else if (const ShopHandler* shop = ShopHandler::instance.Get()) {
        const std::vector<std::string> bought = shop->GetBoughtItemsNames();
        unlocked = std::find(bought.begin(), bought.end(), Owner().Name()) != bought.end();
    }
    // Owned skins show in full colour from the start, not only in the session they were bought.
    if (unlocked && sprite) sprite->SetColor(platform::Rgba::White());
}

void ShopItem::Buy() {
    // Paid and recorded first: a refusal throws here and the skin stays as it was.
    ShopHandler::instance->UnlockShopItem(*this);
    unlocked = true;
    if (sprite) sprite->SetColor(platform::Rgba::White());
}

}  // namespace vellix
