/*
 * Registers the templates of the power-ups and their hit messages, and builds the scene objects
 * around them: the spawner and the timer canvas. The table kKinds drives both the registration and
 * the spawner's list, so a kind's name, message and way of being taken are set in one row. Build
 * registers first, because the spawner's list is loaded by template name. BuildKind loads its hit
 * message by name too, so the names in the table must match those in RegisterMessages. Nothing
 * here ties a power-up to the timer; it finds the timer through Powerup_TimerManager::instance.
 */
#include "game/powerups/PowerupScene.h"

#include <iterator>
#include <string>

#include "game/feedback/PlusEffectSprite.h"
#include "game/feedback/PlusEffectText.h"
#include "game/powerups/PowerupArt.h"
#include "game/powerups/PowerupSpawner.h"
#include "game/powerups/Powerup_TimerManager.h"
#include "game/powerups/pwr_DoubleSize.h"
#include "game/powerups/pwr_GetDiamonds.h"
#include "game/powerups/pwr_IncreaseLevel.h"
#include "game/powerups/pwr_MoreBalls.h"
#include "game/powerups/pwr_Splitball.h"
#include "game/layout/GameLayers.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vellix {

using platform::Rgba;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace {

// Sizes in world units.
constexpr float kBadgeSize = 0.56f;
constexpr float kGlowSize = 1.0f;
constexpr float kTriggerRadius = 0.3f;
constexpr float kMessagePictureSize = 0.34f;
constexpr float kMessageTextSize = 0.36f;
constexpr float kGlowAlpha = 0.5f;
// The timer's ring reaches just beyond the glow's bright core.
constexpr float kTimerDiameter = 0.86f;
const Rgba kTimerBackground = Rgba::FromHex(0x0b0f2a, 0.55f);

/// How one kind's template differs from the others.
struct KindData {
    const char* name;
    PowerupKind kind;
    const char* message;  ///< the hit-message template
    bool destroyOnTake;
};

// A diamond is collected: the first ball takes it. The other kinds change every ball that flies
// through them while they last.
constexpr KindData kKinds[] = {
    {"pwr_DoubleSize", PowerupKind::DoubleSize, "DoubleSizeHitMessage", false},
    {"pwr_GetDiamonds", PowerupKind::GetDiamonds, "DiamondHitMessage", true},
    {"pwr_IncreaseLevel", PowerupKind::IncreaseLevel, "LevelUpHitMessage", false},
    {"pwr_MoreBalls", PowerupKind::MoreBalls, "MoreBallsHitMessage", false},
    {"pwr_Splitball", PowerupKind::Splitball, "SplitballHitMessage", false},
};
// A new PowerupKind without a row here stops the build; the check compares counts only, so a kind
// listed twice would pass.
static_assert(std::size(kKinds) == static_cast<std::size_t>(PowerupKind::Count));

platform::SpriteRenderer* AddPicture(Scene& scene, SceneObject& parent, const char* name,
                                     const platform::SpriteRef& sprite, float size, Rgba colour, int order) {
    SceneObject* object = scene.CreateObject(name, &parent);
    // Dividing by the sprite's own size makes the picture size units wide whatever its resolution:
    // a badge one unit across gets a scale of 0.56. The axes are scaled separately, so a sprite
    // that is not square is stretched to a square. The sprite must be set and have a size above
    // zero.
    object->SetLocalScale({size / sprite->WorldSize().x, size / sprite->WorldSize().y, 1.0f});
    auto* renderer = object->AddComponent<platform::SpriteRenderer>(sprite);
    renderer->SetColor(colour);
    renderer->SetSortingOrder(order);
    return renderer;
}

void RegisterPictureMessage(const char* name, platform::SpriteRef sprite, Rgba colour) {
    // The builder runs after this function may have returned, so it holds the sprite and colour by
    // value; references to the parameters would dangle.
    Scene::RegisterTemplate(name, [sprite, colour](SceneObject& root) {
        root.SetLocalScale(
            {kMessagePictureSize / sprite->WorldSize().x, kMessagePictureSize / sprite->WorldSize().y, 1.0f});
        root.AddComponent<platform::SpriteRenderer>(sprite)->SetColor(colour);
        root.GetComponent<platform::SpriteRenderer>()->SetSortingOrder(PowerupScene::kMessageOrder);
        root.AddComponent<PlusEffectSprite>();
    });
}

void RegisterMessages() {
    const PowerupArt& art = PowerupArt::Shared();
    Scene::RegisterTemplate("LevelUpHitMessage", [](SceneObject& root) {
        auto* text = root.AddComponent<platform::TextMesh>();
        text->SetCharacterSize(kMessageTextSize);
        text->SetSortingOrder(PowerupScene::kMessageOrder);
        root.AddComponent<PlusEffectText>();
    });
    RegisterPictureMessage("DiamondHitMessage", art.diamond, PowerupArt::Colour(PowerupKind::GetDiamonds));
    // Badges carry their own colours, so white leaves them as drawn, while the white diamond above
    // needs its tint.
    RegisterPictureMessage("DoubleSizeHitMessage", art.Badge(PowerupKind::DoubleSize), Rgba::White());
    RegisterPictureMessage("MoreBallsHitMessage", art.Badge(PowerupKind::MoreBalls), Rgba::White());
    RegisterPictureMessage("SplitballHitMessage", art.Badge(PowerupKind::Splitball), Rgba::White());
}

template <typename Kind>
PowerUp* AddKind(SceneObject& root) {
    return root.AddComponent<Kind>();
}

// Splitball shares the way out with Count, so no value of kind leaves the root without a
// behaviour.
PowerUp* AddKindBehaviour(SceneObject& root, PowerupKind kind) {
    switch (kind) {
        case PowerupKind::DoubleSize: return AddKind<pwr_DoubleSize>(root);
        case PowerupKind::GetDiamonds: return AddKind<pwr_GetDiamonds>(root);
        case PowerupKind::IncreaseLevel: return AddKind<pwr_IncreaseLevel>(root);
        case PowerupKind::MoreBalls: return AddKind<pwr_MoreBalls>(root);
        case PowerupKind::Splitball:
        case PowerupKind::Count: break;
    }
    return AddKind<pwr_Splitball>(root);
}

/// One kind: its behaviour, a trigger on the "PowerUp" layer, a glow, and the badge that pulses.
void BuildKind(SceneObject& root, const KindData& data) {
    Scene& scene = root.OwnerScene();
    const PowerupArt& art = PowerupArt::Shared();
    const Rgba colour = PowerupArt::Colour(data.kind);
    // The layer is looked up by name when the template is built, so GameLayers::Define has to have
    // run by then. This layer collides with BallShoot alone, so resting balls and balls that have
    // already taken a power-up pass without a hit.
    root.SetLayer(platform::PhysicsLayers::NameToLayer(GameLayers::kPowerUp));
    AddPicture(scene, root, "Glow", art.glow, kGlowSize, colour.WithAlpha(kGlowAlpha), PowerupScene::kGraphicOrder - 1);
    // The badge is a child of its own so that the hit pulse, which doubles its width from 0.56 to
    // 1.12, leaves the glow and the trigger radius as they are.
    SceneObject& graphic =
        AddPicture(scene, root, "Graphic", art.Badge(data.kind), kBadgeSize, Rgba::White(), PowerupScene::kGraphicOrder)
            ->Owner();
    auto* trigger = root.AddComponent<platform::CircleCollider2D>();
    trigger->SetRadius(kTriggerRadius);
    trigger->SetTrigger(true);
    PowerUp* powerUp = AddKindBehaviour(root, data.kind);
    // These must be set before OnStart, which takes the graphic's scale and hands timerColor to
    // the timer.
    powerUp->timerColor = colour;
    powerUp->destroyOnTake = data.destroyOnTake;
    powerUp->graphicTransform = &graphic;
    powerUp->hitMessage = platform::ObjectTemplate::Load(data.message);
}

SceneObject* AddTimerRing(Scene& scene, SceneObject* timer, const char* name, Rgba colour) {
    SceneObject* ring = scene.CreateObject(name, timer);
    auto* rect = ring->AddComponent<platform::RectTransform>();
    // Anchors at opposite corners with no size delta make the ring fill the timer's rectangle, so
    // resizing that one rectangle resizes both rings.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    auto* image = ring->AddComponent<platform::Image>(PowerupArt::Shared().timerRing);
    image->SetColor(colour);
    image->SetRaycastTarget(false);  // the bar is dragged under it
    return ring;
}

}  // namespace

void PowerupScene::RegisterTemplates() {
    RegisterMessages();
    for (const KindData& data : kKinds) {
        Scene::RegisterTemplate(data.name, [data](SceneObject& root) { BuildKind(root, data); });
    }
}

PowerupSpawner* PowerupScene::Build(Scene& scene) {
    RegisterTemplates();
    BuildTimer(scene);
    SceneObject* object = scene.CreateObject("PowerupSpawner");
    object->SetPosition(Vec3(kSpawnerPosition));
    auto* spawner = object->AddComponent<PowerupSpawner>();
    // The list follows the order of kKinds, which matches PowerupKind, so an index into it
    // corresponds to a kind's value.
    for (const KindData& data : kKinds) spawner->powerUps.push_back(platform::ObjectTemplate::Load(data.name));
    return spawner;
}

Powerup_TimerManager* PowerupScene::BuildTimer(Scene& scene) {
    SceneObject* canvas = scene.CreateObject("PowerupTimerCanvas");
    canvas->AddComponent<platform::Canvas>()->SetSortingOrder(kTimerCanvasOrder);
    // Built inactive so that the manager is created with its images bound.
    SceneObject* timer = scene.CreateInactiveObject("PowerupTimer", canvas);
    auto* rect = timer->AddComponent<platform::RectTransform>();
    rect->SetAnchor({0.0f, 0.0f});
    auto* manager = timer->AddComponent<Powerup_TimerManager>();
    manager->empty = AddTimerRing(scene, timer, "Empty", kTimerBackground)->GetComponent<platform::Image>();
    auto* fill = AddTimerRing(scene, timer, "Fill", Rgba::White())->GetComponent<platform::Image>();
    // Only this ring gets the radial fill, so part of it can be shown while Empty stays a whole
    // circle.
    fill->SetFill(platform::FillMethod::Radial360);
    manager->fill = fill;
    manager->worldDiameter = kTimerDiameter;
    timer->SetActive(true);
    return manager;
}

}  // namespace vellix
