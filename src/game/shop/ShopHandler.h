#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/shop/ShopItem.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The skin catalogue: the skins of the carousel strip in shop order, laid out edge to edge; the
/// carousel's motion while the shop is open (drag, fling, and the snap that glides the nearest
/// skin to the centre and enlarges it once); purchases, stored under "BOUGHTITEMS" as the bought
/// names each followed by a comma; and the skin in use, stored by name under "SHOPITEMTOUSE" and
/// read every frame by the ball population.
class ShopHandler : public platform::Behaviour {
public:
    /// The single instance; null while no shop is in the scene.
    static inline platform::Ref<ShopHandler> instance;

    /// World point at the centre of the shop camera's view: where the selected skin snaps to.
    platform::Vec3 centerScreen;
    /// Every active skin, in strip order.
    std::vector<platform::Ref<ShopItem>> shopItems;
    /// The skin at the centre of the carousel (none only for an empty strip).
    platform::Ref<ShopItem> selectedItem;
    /// The skin in use: its sprite is the picture every ball shows (none until resolved).
    platform::Ref<ShopItem> shopItemToUse;
    /// Set in the scene; the default skin is the strip's first child, found by position.
    platform::Ref<ShopItem> defaulShopItem;
    std::string boughtShopItemsPrefString = "BOUGHTITEMS";
    std::string shopItemToUsePrefString = "SHOPITEMTOUSE";
    /// Shows or hides the shop's screen (the screen router's): filled in when the scene is built
    /// (PlayLinks); left as it is, it does nothing.
    std::function<void(bool shown)> showScreen = [](bool) {};

    void OnCreate() override;
    /// Set-up: the skins, the skin in use, single touch, the view's centre, the layout.
    void OnStart() override;
    /// The carousel, while the shop is open; the view's centre again after a resize.
    void OnUpdate() override;

    /// Opens the shop: its screen, its camera and the drag input, on the skin in use.
    void Activate();
    /// Closes the shop: camera, drag input and screen off.
    void Deactivate();
    /// True between Activate and Deactivate.
    bool IsOpen() const { return open_; }

    /// Every active skin of the scene, sorted by its place among the strip's children.
    std::vector<platform::Ref<ShopItem>> GetShopItems() const;
    /// Lays the skins along the strip from its position, with 1 world unit between neighbours.
    void SpawnShopItems(const std::vector<platform::Ref<ShopItem>>& items);
    /// The skin nearest to centerScreen (the earlier one on a tie), or null.
    ShopItem* getNearestItem() const;
    /// One frame of the glide that brings the nearest skin to the centre.
    void moveNearestItemToCenter();
    /// Every skin back to its normal size.
    void resizeAllItems();
    /// Triples the selected skin's size, once per snap.
    void enlargeSelectedItem();

    /// The stored bought list split at every comma (empty pieces kept).
    std::vector<std::string> GetBoughtItemsNames() const;
    /// Records a purchase and pays for it, both in one store batch; throws the store's error
    /// (and changes nothing) when it refuses. The caller checks that the points suffice.
    void UnlockShopItem(ShopItem& item);
    /// Puts a skin in use and stores its name.
    void SetShopItemToUse(ShopItem* shopItem);
    /// Resolves the skin in use from the store; a stored name that is no unlocked skin gives the
    /// default skin.
    void GetShopItemToUseFromPrefs();

private:
    /// The strip's first child's skin, whether or not it is active.
    ShopItem* DefaultItem() const;
    ShopItem* FindItem(const std::string& name) const;
    void ComputeCenterScreen();
    void RecomputeCenterWhenResized();
    /// One frame of the carousel.
    void RunCarousel();
    void MoveStrip(float dx);
    /// Stops a fling that would carry the strip past its first or last skin.
    void StopFlingAtTheEnds(const ShopItem& nearest);
    /// Puts the skin at the centre at once, selected and enlarged.
    void CentreOn(ShopItem& item);

    bool open_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

}  // namespace vellix
