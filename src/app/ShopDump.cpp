/*
 * Builds the shop section of the state dump from two scene singletons, the shop and its scroll
 * handler. Without a shop the result is null; without a scroll handler its three values fall back
 * to zero and false, so the keys stay the same.
 */
#include "app/ShopDump.h"

#include "game/shop/ScrollHandler.h"
#include "game/shop/ShopHandler.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using nlohmann::json;

namespace {

json NameOf(const ShopItem* item) { return item ? json(item->Owner().Name()) : json(); }

}  // namespace

json ShopDump() {
    const ShopHandler* shop = ShopHandler::instance.Get();
    if (!shop) return json();
    json items = json::array();
    for (const auto& item : shop->shopItems) {
        // Empty slots are left out, so the array can be shorter than shopItems.
        if (item)
            items.push_back({{"name", item->Owner().Name()}, {"price", item->price}, {"unlocked", item->unlocked}});
    }
    const ScrollHandler* scroll = ScrollHandler::instance.Get();
    return {{"open", shop->IsOpen()},
            {"items", items},
            {"selected", NameOf(shop->selectedItem.Get())},
            {"inUse", NameOf(shop->shopItemToUse.Get())},
            {"scrollPower", scroll ? scroll->scrollPower : 0.0f},
            {"isScrolling", scroll ? scroll->isScrolling : false},
            {"positionVariation", scroll ? scroll->positionVariation : 0.0f}};
}

}  // namespace vellix
