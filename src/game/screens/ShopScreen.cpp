/*
 * Builds the shop as a see-through screen over the stage that BuildShopStage sets up. The root is
 * created inactive and given a ShopGUI, then three builders fill the frame and store in that
 * component the labels, images and buttons it updates while the shop is open. Clicks go back to
 * the same component through Calls. Only when all of this is in place does the router receive the
 * screen and the shop become available.
 */
#include "game/screens/ShopScreen.h"

#include <functional>
#include <string>

#include "game/layout/FieldLayout.h"
#include "game/art/ScreenArt.h"
#include "game/kit/BuiltScreens.h"
#include "game/screens/GUIManager.h"
#include "game/screens/ShopGUI.h"
#include "game/screens/effects/ScreenMotion.h"
#include "game/shop/ShopStage.h"
#include "platform/core/Math.h"
#include "platform/render/SpriteFactory.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vellix {

using platform::Rgba;
using platform::Scene;
using platform::SceneObject;
using platform::SpriteRef;
using platform::TextAlignment;
using platform::Vec2;

namespace {

// The palette of the other screens.
constexpr Rgba kNavy = Rgba::FromHex(0x0d1230);
constexpr Rgba kCard = Rgba::FromHex(0x1b2456);
constexpr Rgba kInk = Rgba::FromHex(0xf5f7ff);
constexpr Rgba kMutedInk = Rgba::FromHex(0x9fb0e8);
// The accents are picked by index from the field's level colours. That table must keep at least
// ten entries, and reordering it recolours the shop.
constexpr Rgba kSky = FieldLayout::kLevelColours[0];
constexpr Rgba kGreen = FieldLayout::kLevelColours[5];
constexpr Rgba kLavender = FieldLayout::kLevelColours[4];
constexpr Rgba kGold = FieldLayout::kLevelColours[9];

/// Over the menu, under the game-over screen (neither shows with it).
constexpr int kOrderShop = 15;
// Positions below are offsets from the middle of this frame, so x runs from -270 to 270 and y from
// -480 at the bottom to 480 at the top.
constexpr Vec2 kFrameSize{540.0f, 960.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};

// The rect is anchored to its parent's centre, which makes a position of {0, 0} the middle of the
// parent. The backdrop is the one element that changes this afterwards.
SceneObject* AddElement(Scene& scene, SceneObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    SceneObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->SetAnchor(kCentre);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

platform::Image* AddImage(Scene& scene, SceneObject* parent, const std::string& name, const SpriteRef& sprite,
                          Rgba colour, Vec2 position, Vec2 size) {
    auto* image = AddElement(scene, parent, name, position, size)->AddComponent<platform::Image>(sprite);
    image->SetColor(colour);
    // Pictures made here are decoration and let the pointer through, so a press on a button's icon
    // still reaches the button. Button faces are added as plain Image components instead and do
    // not get this setting.
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    return image;
}

platform::Text* AddText(Scene& scene, SceneObject* parent, const std::string& name, const std::string& text,
                        int fontSize, Rgba colour, Vec2 position, Vec2 size,
                        TextAlignment alignment = TextAlignment::Center) {
    auto* label = AddElement(scene, parent, name, position, size)->AddComponent<platform::Text>(text);
    label->SetFontSize(fontSize);
    label->SetColor(colour);
    label->SetBold(true);
    label->SetAlignment(alignment);
    return label;
}

/// A wide button with an icon and a label, named after itself.
platform::Button* AddWideButton(Scene& scene, SceneObject* parent, const std::string& name, Vec2 position, Rgba colour,
                                const SpriteRef& icon, const std::string& label) {
    const Vec2 size{330.0f, 110.0f};
    SceneObject* object = AddElement(scene, parent, name, position, size);
    object->AddComponent<platform::Image>(platform::SpriteFactory::RoundedRect(size.x, size.y, size.y * 0.32f))
        ->SetColor(colour);
    auto* button = object->AddComponent<platform::Button>();
    // With a size of 330 by 110 the icon's centre is at -165 + 60.5 = -104.5. Its box is 165 by 55
    // and the aspect is kept, so a square icon comes out 55 across.
    AddImage(scene, object, "Icon", icon, kNavy, {-size.x * 0.5f + size.y * 0.55f, 0.0f}, size * 0.5f);
    // The label's box is 264 wide around x 33. It ends at 165, the button's right edge, and the
    // shift leaves room for the icon on the left.
    AddText(scene, object, "Label", label, 44, kNavy, {size.y * 0.3f, 0.0f}, {size.x - size.y * 0.6f, size.y});
    return button;
}

// Wraps a ShopGUI method as a click handler. It holds a Ref instead of the bare pointer, so a
// click after the screen is gone does nothing.
std::function<void()> Calls(ShopGUI* screen, void (ShopGUI::*handler)()) {
    return [target = platform::Ref<ShopGUI>(screen), handler] {
        if (ShopGUI* live = target.Get()) (live->*handler)();
    };
}

void BuildHeader(Scene& scene, const ScreenArt& art, SceneObject* frame, ShopGUI* shop) {
    // Set 20 to the right to clear the back button: the title's box starts at -150, while the
    // button ends at -172.
    AddText(scene, frame, "Title", "BALL SKINS", 42, kInk, {20.0f, 390.0f}, {340.0f, 70.0f});
    SceneObject* back = AddElement(scene, frame, "BackButton", {-210.0f, 390.0f}, {76.0f, 76.0f});
    back->AddComponent<platform::Image>(platform::SpriteFactory::Circle(76.0f))->SetColor(kLavender);
    back->AddComponent<platform::Button>()->AddClickHandler(Calls(shop, &ShopGUI::OnBackButtonClick));
    AddImage(scene, back, "Icon", art.home, kNavy, {}, {40.0f, 40.0f});
    AddImage(scene, frame, "DiamondIcon", art.diamond, kSky, {-24.0f, 320.0f}, {34.0f, 34.0f});
    // Left-aligned, so a longer number grows away from the diamond icon. The "0" stands only until
    // the first update writes the real count.
    shop->specialPointsText =
        AddText(scene, frame, "SpecialPointsText", "0", 34, kSky, {30.0f, 320.0f}, {70.0f, 44.0f}, TextAlignment::Left);
}

void BuildSelection(Scene& scene, const ScreenArt& art, SceneObject* frame, ShopGUI* shop) {
    shop->selectedItemText = AddText(scene, frame, "SelectedItemText", "", 44, kInk, {0.0f, -185.0f}, {480.0f, 60.0f});
    // Shares its height, y -238, with the price and its icon. They do not collide because ShopGUI
    // empties this text for a locked skin and disables the price and icon for an owned one.
    shop->selectedItemStateText =
        AddText(scene, frame, "SelectedItemStateText", "", 26, kMutedInk, {0.0f, -238.0f}, {300.0f, 40.0f});
    shop->bottomSpecialPointImage =
        AddImage(scene, frame, "PriceDiamondIcon", art.diamond, kSky, {-24.0f, -238.0f}, {32.0f, 32.0f});
    shop->selectedItemPriceText = AddText(scene, frame, "SelectedItemPriceText", "", 32, kSky, {30.0f, -238.0f},
                                          {80.0f, 44.0f}, TextAlignment::Left);
}

void BuildButtons(Scene& scene, const ScreenArt& art, SceneObject* frame, ShopGUI* shop) {
    platform::Button* unlock =
        AddWideButton(scene, frame, "UnlockButton", {0.0f, -335.0f}, kGold, art.diamond, "UNLOCK");
    unlock->AddClickHandler(Calls(shop, &ShopGUI::onUnlockButtonClick));
    shop->unlockButton = &unlock->Owner();
    // The face is the Image that AddWideButton puts on the button object itself, not the "Icon"
    // child, so recolouring it leaves icon and label as they are.
    shop->unlockButtonFace = unlock->Owner().GetComponent<platform::Image>();
    shop->affordableColour = kGold;
    // Six tenths of the way from gold to the card colour, so the button looks faded but still
    // keeps a hint of gold.
    shop->unaffordableColour = platform::Lerp(kGold, kCard, 0.6f);
    // Takes exactly the same place as the unlock button. This works because ShopGUI keeps at most
    // one of the two active.
    platform::Button* play = AddWideButton(scene, frame, "ShopPlayButton", {0.0f, -335.0f}, kGreen, art.play, "PLAY");
    play->AddClickHandler(Calls(shop, &ShopGUI::onPlayButtonClick));
    shop->playButton = &play->Owner();
    AddText(scene, frame, "Hint", "Swipe to browse the skins", 20, kMutedInk, {0.0f, -430.0f}, {480.0f, 30.0f});
}

}  // namespace

void BuildShopScreen(Scene& scene, const ScreenArt& art, const BuiltScreens& built) {
    BuildShopStage(scene);
    SceneObject* root = scene.CreateInactiveObject("ShopGUI");
    root->AddComponent<platform::Canvas>()->SetSortingOrder(kOrderShop);
    // See-through, so the carousel below shows, but it takes the pointer: a drag in the shop
    // never reaches the bar on the hidden field.
    auto* shield = AddElement(scene, root, "Backdrop", {}, {})->AddComponent<platform::Image>();
    // AddElement gave it a centre anchor and no size. Anchors moved to opposite corners stretch it
    // over the whole root, whatever the size of that is.
    shield->Owner().GetComponent<platform::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    shield->SetColor(kNavy.WithAlpha(0.0f));
    SceneObject* frame = AddElement(scene, root, "Frame", {}, kFrameSize);
    auto* shop = root->AddComponent<ShopGUI>();
    BuildHeader(scene, art, frame, shop);
    BuildSelection(scene, art, frame, shop);
    BuildButtons(scene, art, frame, shop);
    // Called without the flag that the pause and settings screens pass in order to animate over a
    // frozen game.
    motion::AnimateScreen(root);
    motion::PopInChildren(frame, {.stagger = 0.03f});
    // The router must already be in built, as it is used without a check. It gets the screen
    // before the shop is made available.
    built.router->shopGUI = shop;
    SetShopAvailable(built, true);
}

}  // namespace vellix
