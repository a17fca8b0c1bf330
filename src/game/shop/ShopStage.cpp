#include "game/shop/ShopStage.h"

#include "game/shop/ScrollHandler.h"
#include "game/shop/ShopCamera.h"
#include "game/shop/ShopHandler.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopItemContainer.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteFactory.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"

namespace vellix {

using platform::Rgba;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace {

/// Far to the right of the play field, out of the main camera's sight.
constexpr Vec3 kStagePosition{100.0f, 0.0f, 0.0f};
/// Half the shop camera's visible height, world units: three skins fit across.
constexpr float kViewHalfHeight = 4.0f;
/// World units across a skin on the strip (three times that when selected).
constexpr float kSkinDiameter = 0.7f;
constexpr int kOrderSpotlight = 40;
constexpr int kOrderSkins = 50;
/// Drawn after the main camera, over the field.
constexpr float kCameraDepth = 10.0f;

constexpr Rgba kBackground = Rgba::FromHex(0x0d1230);
/// A locked skin is a dim silhouette until bought.
constexpr Rgba kLockedTint = Rgba::FromHex(0x4a5590);

void BuildCamera(Scene& scene, SceneObject* stage) {
    SceneObject* object = scene.CreateObject("ShopCamera", stage);
    // At the stage's x, so that the view's centre lies on the strip.
    object->SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto* camera = object->AddComponent<platform::Camera>();
    camera->SetOrthographicSize(kViewHalfHeight);
    camera->SetDepth(kCameraDepth);
    camera->SetBackgroundColor(kBackground);
    camera->SetEnabled(false);
    object->AddComponent<ShopCamera>();
}

void BuildSpotlight(Scene& scene, SceneObject* stage) {
    const platform::SpriteRef glow = platform::SpriteFactory::SoftDot();
    SceneObject* object = scene.CreateObject("ShopSpotlight", stage);
    const float size = kSkinDiameter * 4.2f / glow->WorldSize().x;
    object->SetLocalScale({size, size, 1.0f});
    auto* renderer = object->AddComponent<platform::SpriteRenderer>(glow);
    renderer->SetColor(Rgba::FromHex(0x5b7cff, 0.35f));
    renderer->SetSortingOrder(kOrderSpotlight);
}

void BuildSkin(Scene& scene, SceneObject* strip, const SkinOffer& offer, bool ownedFromStart) {
    const platform::SpriteRef sprite = SkinSprite(offer.design);
    SceneObject* object = scene.CreateObject(offer.name, strip);
    const float scale = kSkinDiameter / sprite->WorldSize().x;
    object->SetLocalScale({scale, scale, 1.0f});
    auto* renderer = object->AddComponent<platform::SpriteRenderer>(sprite);
    renderer->SetColor(ownedFromStart ? Rgba::White() : kLockedTint);
    renderer->SetSortingOrder(kOrderSkins);
    auto* item = object->AddComponent<ShopItem>();
    item->price = offer.price;
    item->unlockedByDefault = ownedFromStart;
}

}  // namespace

ShopHandler* BuildShopStage(Scene& scene) {
    SceneObject* stage = scene.CreateObject("ShopStage");
    stage->SetPosition(kStagePosition);
    BuildCamera(scene, stage);
    BuildSpotlight(scene, stage);
    SceneObject* strip = scene.CreateObject("ShopItems", stage);
    strip->AddComponent<ShopItemContainer>();
    bool first = true;
    for (const SkinOffer& offer : SkinCatalogue()) {
        BuildSkin(scene, strip, offer, first);
        first = false;
    }
    SceneObject* object = scene.CreateObject("ShopHandler");
    // Made first so that it runs first: the carousel moves by this frame's pointer step.
    object->AddComponent<ScrollHandler>()->SetEnabled(false);
    auto* shop = object->AddComponent<ShopHandler>();
    shop->defaulShopItem = strip->Child(0)->GetComponent<ShopItem>();
    return shop;
}

}  // namespace vellix
