#include "game/shop/ShopHandler.h"

#include <algorithm>
#include <cmath>

#include "game/gameflow/ScoreHandler.h"
#include "game/powerups/Powerup_TimerManager.h"
#include "game/shop/ScrollHandler.h"
#include "game/shop/ShopCamera.h"
#include "game/shop/ShopItemContainer.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Prefs;
using platform::Ref;
using platform::Vec3;

namespace {

/// Screen pixels of pointer movement per world unit of strip movement.
constexpr float kPixelsPerStripUnit = 50.0f;
/// World units between neighbouring skins' edges.
constexpr float kGap = 1.0f;
/// Farther than any skin can be: nothing beyond it is nearest.
constexpr float kFarthest = 100000.0f;
/// The glide covers this many times the remaining offset per second.
constexpr float kGlideRate = 10.0f;
constexpr float kEnlargement = 3.0f;

/// The comma-separated entries of the bought list, empty pieces kept.
std::vector<std::string> SplitAtCommas(const std::string& list) {
    std::vector<std::string> pieces(1);
    for (const char c : list) {
        if (c == ',') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

}  // namespace

void ShopHandler::OnCreate() { instance = this; }

void ShopHandler::OnStart() {
    // First: the skin in use is looked up among the skins of the strip.
    shopItems = GetShopItems();
    GetShopItemToUseFromPrefs();
    platform::Input::SetMultiTouchEnabled(false);
    ComputeCenterScreen();
    SpawnShopItems(shopItems);
    selectedItem = shopItems.empty() ? Ref<ShopItem>() : shopItems.front();
}

void ShopHandler::OnUpdate() {
    RecomputeCenterWhenResized();
    // Only while the shop shows: a drag of the bar in a run must not move the hidden strip.
    if (open_) RunCarousel();
}

void ShopHandler::RunCarousel() {
    ScrollHandler* scroll = ScrollHandler::instance.Get();
    if (!scroll) return;
    if (scroll->DragBegan()) resizeAllItems();
    // The drag step of the press's first frame is still the last drag's (the drag input, added
    // before this behaviour, takes only the starting point then): a tap after a fast swipe must
    // not move the strip by it.
    if (scroll->DragHeld()) {
        if (!scroll->DragBegan()) MoveStrip(scroll->positionVariation / kPixelsPerStripUnit);
        return;
    }
    // An empty strip has nothing to snap to.
    ShopItem* nearest = getNearestItem();
    if (!nearest) return;
    StopFlingAtTheEnds(*nearest);
    MoveStrip(scroll->scrollPower / kPixelsPerStripUnit);
    if (scroll->scrollPower == 0.0f) {
        selectedItem = nearest;
        moveNearestItemToCenter();
        enlargeSelectedItem();
    }
}

void ShopHandler::StopFlingAtTheEnds(const ShopItem& nearest) {
    // A positive speed moves the strip right, bringing earlier skins to the centre. Only the
    // direction that leads off the strip is stopped, so a fling from either end still starts.
    ScrollHandler& scroll = *ScrollHandler::instance;
    const bool atFirst = &nearest == shopItems.front().Get();
    const bool atLast = &nearest == shopItems.back().Get();
    if ((atFirst && scroll.scrollPower > 0.0f) || (atLast && scroll.scrollPower < 0.0f)) scroll.scrollPower = 0.0f;
}

void ShopHandler::MoveStrip(float dx) {
    ShopItemContainer* strip = ShopItemContainer::instance.Get();
    if (!strip || dx == 0.0f) return;
    Vec3 position = strip->Owner().Position();
    position.x += dx;
    strip->Owner().SetPosition(position);
}

void ShopHandler::Activate() {
    showScreen(true);
    if (ShopCamera* camera = ShopCamera::instance.Get()) camera->CameraActive(true);
    // A drag or fling left over from the last visit is forgotten.
    if (ScrollHandler* scroll = ScrollHandler::instance.Get()) {
        scroll->ResetDrag();
        scroll->SetEnabled(true);
    }
    open_ = true;
    // The field's own overlays (a power-up's timer ring) would follow the field under the shop.
    if (Powerup_TimerManager* timer = Powerup_TimerManager::instance.Get()) timer->ShowOverField(false);
    // The shop opens on the skin the balls wear.
    if (ShopItem* inUse = shopItemToUse.Get()) CentreOn(*inUse);
}

void ShopHandler::Deactivate() {
    if (ShopCamera* camera = ShopCamera::instance.Get()) camera->CameraActive(false);
    if (ScrollHandler* scroll = ScrollHandler::instance.Get()) {
        scroll->ResetDrag();
        scroll->SetEnabled(false);
    }
    open_ = false;
    if (Powerup_TimerManager* timer = Powerup_TimerManager::instance.Get()) timer->ShowOverField(true);
    showScreen(false);
}

void ShopHandler::CentreOn(ShopItem& item) {
    if (std::find(shopItems.begin(), shopItems.end(), Ref<ShopItem>(&item)) == shopItems.end()) return;
    MoveStrip(centerScreen.x - item.Owner().Position().x);
    resizeAllItems();
    selectedItem = &item;
    enlargeSelectedItem();
}

std::vector<Ref<ShopItem>> ShopHandler::GetShopItems() const {
    std::vector<ShopItem*> found = platform::Engine::Current().ActiveScene().FindAll<ShopItem>();
    // Stable: skins under different parents keep the scene's order among equal places.
    std::stable_sort(found.begin(), found.end(), [](const ShopItem* left, const ShopItem* right) {
        return left->Owner().SiblingIndex() < right->Owner().SiblingIndex();
    });
    return {found.begin(), found.end()};
}

void ShopHandler::SpawnShopItems(const std::vector<Ref<ShopItem>>& items) {
    const ShopItemContainer* strip = ShopItemContainer::instance.Get();
    if (!strip || items.empty()) return;
    Vec3 position = strip->Owner().Position();
    items.front()->Owner().SetPosition(position);
    for (std::size_t i = 1; i < items.size(); ++i) {
        const float previousHalf = items[i - 1]->sprite ? items[i - 1]->sprite->WorldBounds().size.x * 0.5f : 0.0f;
        const float half = items[i]->sprite ? items[i]->sprite->WorldBounds().size.x * 0.5f : 0.0f;
        position.x = items[i - 1]->Owner().Position().x + previousHalf + half + kGap;
        items[i]->Owner().SetPosition(position);
    }
}

ShopItem* ShopHandler::getNearestItem() const {
    ShopItem* nearest = nullptr;
    float best = kFarthest;
    for (const Ref<ShopItem>& item : shopItems) {
        if (!item) continue;
        const float distance = (item->Owner().Position() - centerScreen).Length();
        // Strictly nearer only: ties go to the earlier skin.
        if (distance < best) {
            best = distance;
            nearest = item.Get();
        }
    }
    return nearest;
}

void ShopHandler::moveNearestItemToCenter() {
    const ShopItem* nearest = getNearestItem();
    if (!nearest) return;
    const float dx = centerScreen.x - nearest->Owner().Position().x;
    const float step = std::fabs(dx) * kGlideRate * platform::Time::DeltaTime();
    // Every skin by the same amount, so the spacing stays.
    for (const Ref<ShopItem>& item : shopItems) {
        if (!item) continue;
        const Vec3 from = item->Owner().Position();
        item->Owner().SetPosition(platform::MoveTowards(from, {from.x + dx, from.y, from.z}, step));
    }
}

void ShopHandler::resizeAllItems() {
    for (const Ref<ShopItem>& item : shopItems) {
        if (item) item->Owner().SetLocalScale(item->originalScale);
    }
}

void ShopHandler::enlargeSelectedItem() {
    ShopItem* selected = selectedItem.Get();
    if (!selected) return;
    const Vec3 scale = selected->Owner().LocalScale();
    // Once per snap: a skin already enlarged keeps its size.
    if ((scale - selected->originalScale).SquaredLength() < 1e-10f)
        selected->Owner().SetLocalScale(scale * kEnlargement);
}

std::vector<std::string> ShopHandler::GetBoughtItemsNames() const {
    return SplitAtCommas(Prefs::Store().GetString(boughtShopItemsPrefString, ""));
}

void ShopHandler::UnlockShopItem(ShopItem& item) {
    const std::string bought = Prefs::Store().GetString(boughtShopItemsPrefString, "");
    // Membership by whole entry: Ball1 is not in Ball10,.
    const std::vector<std::string> names = SplitAtCommas(bought);
    std::vector<platform::PrefsEntry> record;
    if (std::find(names.begin(), names.end(), item.Owner().Name()) == names.end()) {
        record.push_back({boughtShopItemsPrefString, bought + item.Owner().Name() + ","});
    }
    // The list and the price in one batch: never bought but unpaid, nor paid but not bought.
    ScoreHandler::instance->removeSpecialPoints(item.price, std::move(record));
}

void ShopHandler::SetShopItemToUse(ShopItem* shopItem) {
    shopItemToUse = shopItem;
    if (shopItem) Prefs::Store().SetString(shopItemToUsePrefString, shopItem->Owner().Name());
}

void ShopHandler::GetShopItemToUseFromPrefs() {
    ShopItem* fallback = DefaultItem();
    const std::string name =
        Prefs::Store().GetString(shopItemToUsePrefString, fallback ? fallback->Owner().Name() : std::string());
    // Only a skin of the strip that the player owns can be worn; any other stored name (an
    //    object that is no skin, a skin still locked, one no longer sold) gives the default.
    ShopItem* stored = FindItem(name);
    if (stored) stored->RefreshUnlocked();
    if (stored && stored->unlocked) {
        shopItemToUse = stored;
        return;
    }
    // A skin set in the scene stands when it may be worn.
    if (ShopItem* previous = shopItemToUse.Get()) {
        previous->RefreshUnlocked();
        if (previous->unlocked) return;
    }
    shopItemToUse = fallback;
}

ShopItem* ShopHandler::DefaultItem() const {
    const ShopItemContainer* strip = ShopItemContainer::instance.Get();
    if (!strip || strip->Owner().ChildCount() == 0) return nullptr;
    return strip->Owner().Child(0)->GetComponent<ShopItem>();
}

ShopItem* ShopHandler::FindItem(const std::string& name) const {
    for (const Ref<ShopItem>& item : shopItems) {
        if (item && item->Owner().Name() == name) return item.Get();
    }
    return nullptr;
}

void ShopHandler::ComputeCenterScreen() {
    const ShopCamera* shopCamera = ShopCamera::instance.Get();
    const platform::Camera* camera = shopCamera ? shopCamera->currentCamera.Get() : nullptr;
    screenWidth_ = platform::Screen::Width();
    screenHeight_ = platform::Screen::Height();
    if (!camera) return;
    // Whole pixels, truncated, as the view's centre pixel.
    const Vec3 centrePixel{static_cast<float>(screenWidth_ / 2), static_cast<float>(screenHeight_ / 2),
                           camera->NearClip()};
    centerScreen = camera->ScreenToWorld(centrePixel);
    centerScreen.x += camera->Owner().LocalPosition().x;
}

void ShopHandler::RecomputeCenterWhenResized() {
    if (platform::Screen::Width() != screenWidth_ || platform::Screen::Height() != screenHeight_) ComputeCenterScreen();
}

}  // namespace vellix
