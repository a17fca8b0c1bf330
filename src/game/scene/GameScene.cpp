/*
 * Builds the whole game scene in code, from the camera and walls to the screens. Sizes and places
 * come largely from FieldLayout, and a few helpers turn them into sprites, solid walls and marker
 * objects that components hold on to. The steps depend on each other: layers are defined before a
 * builder looks one up by name, and templates are registered before one is loaded by name.
 * Components receive their scene references right where they are added.
 */
#include "game/scene/GameScene.h"

#include <cmath>
#include <string>

#include "game/balls/AutoShoot.h"
#include "game/balls/Ball.h"
#include "game/balls/BallColors.h"
#include "game/balls/BallParticle.h"
#include "game/balls/BallsManager.h"
#include "game/balls/BarController.h"
#include "game/balls/BarForceAdder.h"
#include "game/balls/DeadBallPile.h"
#include "game/balls/ReturnPool.h"
#include "game/balls/Shooter.h"
#include "game/feedback/HitParticle.h"
#include "game/gameflow/GameEventsCollection.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/powerups/PowerupScene.h"
#include "game/layout/FieldLayout.h"
#include "game/art/GameArt.h"
#include "game/layout/GameLayers.h"
#include "game/art/ScreenArt.h"
#include "game/scene/PlayLinks.h"
#include "game/scene/ScreensBuilder.h"
#include "game/scene/SocialScene.h"
#include "game/services/AdsSetup.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Scene.h"

namespace vellix {

using platform::PhysicsLayers;
using platform::Rgba;
using platform::Scene;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// Drawing order of the field, back to front.
constexpr int kOrderBackground = -100;
constexpr int kOrderDecor = -50;
// PowerupScene draws power-ups at order -5, just above this value; raising the walls to -5 or
// beyond would break that layering.
constexpr int kOrderWalls = -10;
constexpr int kOrderBar = 20;

const Rgba kWallColour = Rgba::FromHex(0x3a4a8c);
const Rgba kRailColour = Rgba::FromHex(0x2b3670);
const Rgba kBarColour = Rgba::FromHex(0xf5f7ff);

// Takes the size wanted in the world and derives the scale from the sprite's own size: a sprite of
// 2 by 1 units that is to cover 1 by 3 gets the scale (0.5, 3). The sprite's size must not be zero
// in either direction. The scale is local, so the result has the wanted size only if a given
// parent is itself unscaled.
SceneObject* AddSprite(Scene& scene, const std::string& name, const platform::SpriteRef& sprite, Vec2 centre,
                       Vec2 worldSize, Rgba colour, int order, SceneObject* parent = nullptr) {
    SceneObject* object = scene.CreateObject(name, parent);
    object->SetPosition(Vec3(centre));
    const Vec2 spriteSize = sprite->WorldSize();
    object->SetLocalScale({worldSize.x / spriteSize.x, worldSize.y / spriteSize.y, 1.0f});
    auto* renderer = object->AddComponent<platform::SpriteRenderer>(sprite);
    renderer->SetColor(colour);
    renderer->SetSortingOrder(order);
    return object;
}

/// A straight wall piece from a to b: a drawn slab `drawn` thick, and a box collider `solid` thick
/// that shares the slab's face on the left of a→b and grows to its right. Walls are solid well
/// beyond what is drawn, so that no ball in play is fast enough to pass through one in a step.
SceneObject* AddWall(Scene& scene, const GameArt& art, const std::string& name, Vec2 a, Vec2 b, float drawn,
                     float solid, int layer, bool visible = true) {
    const Vec2 along = b - a;
    const float length = along.Length();
    SceneObject* wall = scene.CreateObject(name);
    wall->SetPosition(Vec3((a + b) * 0.5f));
    // Turns the local x axis along a→b, which leaves local +y pointing to the left of that
    // direction. The collider offset below relies on this.
    wall->SetRotation(std::atan2(along.y, along.x) * 180.0f / platform::kPi);
    wall->SetLayer(layer);
    auto* collider = wall->AddComponent<platform::BoxCollider2D>();
    // The added thickness carries the box half of it past both ends, so that walls meeting at a
    // corner overlap instead of leaving a notch.
    collider->SetSize({length + drawn, solid});
    // For 0.12 drawn and 1.0 solid the offset is -0.44: the box reaches from -0.94 to 0.06 in
    // local y, and 0.06 is also the face of the drawn slab.
    collider->SetOffset({0.0f, -(solid - drawn) * 0.5f});
    if (visible) {
        const Vec2 spriteSize = art.roundedSlab->WorldSize();
        // The picture is a child with its own scale. Scaling the wall itself to fit the sprite
        // would stretch the collider too.
        SceneObject* slab = scene.CreateObject(name + "Art", wall);
        slab->SetLocalScale({(length + drawn) / spriteSize.x, drawn / spriteSize.y, 1.0f});
        auto* renderer = slab->AddComponent<platform::SpriteRenderer>(art.roundedSlab);
        renderer->SetColor(kWallColour);
        renderer->SetSortingOrder(kOrderWalls);
    }
    return wall;
}

// Sets a world position, so callers pass field coordinates even when the parent has been moved, as
// with the launcher's points.
SceneObject* AddPoint(Scene& scene, const std::string& name, Vec2 position, SceneObject* parent) {
    SceneObject* point = scene.CreateObject(name, parent);
    point->SetPosition(Vec3(position));
    return point;
}

void BuildCamera(Scene& scene) {
    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cameraObject->AddComponent<platform::Camera>();
    camera->SetOrthographicSize(FieldLayout::kHalfHeight);
    camera->SetBackgroundColor(Rgba::FromHex(0x0d1230));
}

void BuildBackdrop(Scene& scene, const GameArt& art) {
    AddSprite(scene, "Backdrop", art.backdrop, {0.0f, 0.0f}, {5.8f, 10.2f}, Rgba::White(), kOrderBackground);
    // The return zone glows where balls score.
    AddSprite(scene, "ReturnZoneGlow", art.glow, FieldLayout::kReturnZoneCenter, FieldLayout::kReturnZoneSize * 1.25f,
              Rgba::FromHex(0x5be37d, 0.35f), kOrderDecor);
    // Dots along the rail that carries scoring balls back to the hopper.
    int index = 0;
    // The same list gives ReturnPool its path points in BuildReturnZone, so the drawn rail and the
    // path of the balls stay together when it is changed.
    for (const Vec2& point : FieldLayout::kReturnPath) {
        AddSprite(scene, "RailDot" + std::to_string(index++), art.circle, point, {0.1f, 0.1f}, kRailColour,
                  kOrderDecor);
    }
    // The launcher's chute.
    const Vec2 chuteCentre = (FieldLayout::kChuteTop + FieldLayout::kFiringPosition) * 0.5f;
    // The extra 0.3 lets the slab stand out 0.15 beyond the firing position and the chute's top.
    // The slab is laid out lying down and then turned by 90 degrees, which is why the length is
    // passed as its width.
    const float chuteLength = FieldLayout::kChuteTop.y - FieldLayout::kFiringPosition.y + 0.3f;
    AddSprite(scene, "Chute", art.roundedSlab, chuteCentre, {chuteLength, 0.3f}, kRailColour, kOrderDecor)
        ->SetRotation(90.0f);
}

/// Unseen steps fill the wedge under the right slope, so that a ball grown to double size against
/// the slope is pushed back out on top, never through into the closed space beneath.
void FillUnderRightSlope(Scene& scene, const GameArt& art, int layer) {
    const Vec2 tip = FieldLayout::kRightSlopeTip;
    const Vec2 top = FieldLayout::kRightSlopeTop;
    const float right = FieldLayout::kWallX + 0.06f;
    const float bottom = FieldLayout::kRightSlopeUndersideY;
    constexpr int kSteps = 4;
    for (int i = 0; i < kSteps; ++i) {
        // The steps begin at 0.1, 0.32, 0.54 and 0.76 of the way from the tip to the top, and each
        // runs on to the right wall, so they overlap into a staircase.
        const float x = tip.x + (top.x - tip.x) * (0.1f + 0.22f * static_cast<float>(i));
        // Height of the slope's centre line at x, by straight interpolation; the tip and the top
        // must differ in x. The step starts 0.05 below that line, and since the slope climbs
        // toward the wall, the rest of the step lies deeper under it.
        const float faceY = tip.y + (x - tip.x) * (top.y - tip.y) / (top.x - tip.x);
        const float stepTop = faceY - 0.05f;
        // With a drawn thickness of 0 the box has its upper face exactly at stepTop and its lower
        // one at bottom. Running left to right puts the solid part underneath. It needs stepTop
        // above bottom, or the box would have no positive height.
        AddWall(scene, art, "RightSlopeFill" + std::to_string(i), {x, stepTop}, {right, stepTop}, 0.0f,
                stepTop - bottom, layer, false);
    }
}

void BuildWalls(Scene& scene, const GameArt& art) {
    const int path = PhysicsLayers::NameToLayer(GameLayers::kPath);
    // The tray's sides carry on the side walls' lines below the death zone, but on a layer of
    // their own, so that collisions with them can be set apart from those with the field's walls.
    const int tray = PhysicsLayers::NameToLayer(GameLayers::kTray);
    // The 0.06 is half the drawn thickness of 0.12, so the inner face of a side wall lies exactly
    // at kWallX. The ceiling's height is worked out the same way.
    const float wall = FieldLayout::kWallX + 0.06f;
    const float top = FieldLayout::kCeilingY + 0.06f;
    const float death = FieldLayout::kDeathZoneY;
    const float floor = FieldLayout::kTrayFloorY;
    // Each runs so that the outside of the field lies on its right.
    AddWall(scene, art, "LeftWall", {-wall, 5.2f}, {-wall, death}, 0.12f, 1.0f, path);
    // Runs upward where the left wall runs downward. With the ends swapped, the box would grow
    // into the field, nearly 1 unit deep, while the picture looked the same.
    AddWall(scene, art, "RightWall", {wall, death}, {wall, 5.2f}, 0.12f, 1.0f, path);
    AddWall(scene, art, "Ceiling", {wall, top}, {-wall, top}, 0.12f, 1.0f, path, false);
    AddWall(scene, art, "HopperLeft", FieldLayout::kHopperLeftTop, FieldLayout::kHopperBottom, 0.08f, 0.8f, path);
    AddWall(scene, art, "HopperRight", FieldLayout::kHopperBottom, FieldLayout::kHopperRightTop, 0.08f, 0.8f, path);
    // The slope takes the bounce out of a falling ball, which then rolls down to the bar instead
    // of springing across the field.
    AddWall(scene, art, "RightSlope", FieldLayout::kRightSlopeTip, FieldLayout::kRightSlopeTop, 0.1f,
            FieldLayout::kRightSlopeSolid, path)
        ->GetComponent<platform::BoxCollider2D>()
        ->SetMaterial(platform::MakeDampeningMaterial("Slope", 0.2f, 0.05f));
    // Runs from the wall back to the tip, so its solid part grows upward into the wedge. The
    // thickness is the height between the underside and the tip, which makes the box end 0.04,
    // half the drawn thickness, below the tip.
    AddWall(scene, art, "RightSlopeUnderside", {wall, FieldLayout::kRightSlopeUndersideY},
            {FieldLayout::kRightSlopeTip.x, FieldLayout::kRightSlopeUndersideY}, 0.08f,
            FieldLayout::kRightSlopeTip.y - FieldLayout::kRightSlopeUndersideY, path);
    FillUnderRightSlope(scene, art, path);
    // The tray under the death zone, deep enough for the pile of dead balls.
    AddWall(scene, art, "TrayLeft", {-wall, death}, {-wall, floor}, 0.12f, 1.0f, tray);
    AddWall(scene, art, "TrayRight", {wall, floor}, {wall, death}, 0.12f, 1.0f, tray);
    AddWall(scene, art, "TrayFloor", {-wall, floor}, {wall, floor}, 0.12f, 1.0f, tray);
}

SceneObject* BuildLauncher(Scene& scene) {
    SceneObject* launcher = scene.CreateObject("Shooter");
    launcher->SetPosition(Vec3(FieldLayout::kFiringPosition));
    auto* shooter = launcher->AddComponent<Shooter>();
    shooter->backCapturePoint = AddPoint(scene, "BackCapturePoint", FieldLayout::kBackCapturePoint, launcher);
    // Entry 0 is the firing position; the last entry is where a captured ball comes in.
    for (int i = 0; i < FieldLayout::kLauncherPoints; ++i) {
        // Spreads the points evenly with both ends included: five points would give 0, 0.25, 0.5,
        // 0.75 and 1. The division needs kLauncherPoints to be at least 2.
        const float t = static_cast<float>(i) / static_cast<float>(FieldLayout::kLauncherPoints - 1);
        const Vec2 point = platform::Lerp(FieldLayout::kFiringPosition, FieldLayout::kChuteTop, t);
        shooter->pathPoints.push_back(AddPoint(scene, "PathPoint" + std::to_string(i), point, launcher));
    }
    launcher->AddComponent<AutoShoot>();
    return launcher;
}

void BuildBar(Scene& scene, const GameArt& art) {
    SceneObject* bar = scene.CreateObject("Bar");
    bar->SetPosition({FieldLayout::kBarStartX, FieldLayout::kBarY, 0.0f});
    bar->SetLayer(PhysicsLayers::NameToLayer(GameLayers::kBar));
    const Vec2 spriteSize = art.bar->WorldSize();
    // The art is a child and the bar itself keeps a scale of its own, so changing the bar's scale
    // widens the picture and the collider together, while fitting the sprite leaves the collider
    // alone.
    SceneObject* look = scene.CreateObject("BarArt", bar);
    look->SetLocalScale({FieldLayout::kBarWidth / spriteSize.x, FieldLayout::kBarHeight / spriteSize.y, 1.0f});
    auto* renderer = look->AddComponent<platform::SpriteRenderer>(art.bar);
    renderer->SetColor(kBarColour);
    renderer->SetSortingOrder(kOrderBar);
    look->SetLayer(bar->Layer());
    // Solid below its drawn face, like the walls, so that no falling ball passes through it.
    auto* collider = bar->AddComponent<platform::BoxCollider2D>();
    collider->SetSize({FieldLayout::kBarWidth, FieldLayout::kBarSolidHeight});
    // Lines up the tops of the box and the picture. A bar drawn 0.2 high and solid for 1.0 would
    // get the offset -0.4, so that the box spans -0.9 to 0.1.
    collider->SetOffset({0.0f, (FieldLayout::kBarHeight - FieldLayout::kBarSolidHeight) * 0.5f});
    auto* body = bar->AddComponent<platform::RigidBody2D>();
    // A kinematic body goes where code moves it; balls bounce off it without pushing it away.
    body->SetType(platform::BodyType::Kinematic);
    bar->AddComponent<BarController>();
    bar->AddComponent<BarForceAdder>()->ball = std::make_shared<Ball>();
}

void BuildReturnZone(Scene& scene) {
    SceneObject* zone = scene.CreateObject("ReturnZone");
    zone->SetPosition(Vec3(FieldLayout::kReturnZoneCenter));
    zone->SetLayer(PhysicsLayers::NameToLayer(GameLayers::kReturnZone));
    auto* trigger = zone->AddComponent<platform::BoxCollider2D>();
    trigger->SetSize(FieldLayout::kReturnZoneSize);
    // As a trigger the zone reports balls that enter it but does not stop them.
    trigger->SetTrigger(true);
    auto* pool = zone->AddComponent<ReturnPool>();
    int index = 0;
    for (const Vec2& point : FieldLayout::kReturnPath) {
        pool->returnPathPoints.push_back(AddPoint(scene, "ReturnPoint" + std::to_string(index++), point, zone));
    }
}

void BuildGameManager(Scene& scene, const GameArt& art) {
    SceneObject* manager = scene.CreateObject("GameManager");
    manager->AddComponent<VellixGameManager>();
    manager->AddComponent<GameEventsCollection>();
    manager->AddComponent<ScoreHandler>();
    auto* colours = manager->AddComponent<BallColors>();
    colours->colorLevels.assign(FieldLayout::kLevelColours.begin(), FieldLayout::kLevelColours.end());
    auto* balls = manager->AddComponent<BallsManager>();
    // Resting balls grip a little, flying balls bounce lively off walls, dead balls settle.
    balls->ballDefaultPhysics = platform::MakePhysicsMaterial("BallDefault", 0.3f, 0.05f);
    balls->ballShotPhysics = platform::MakePhysicsMaterial("BallShot", 0.05f, 0.55f);
    balls->ballDeadPhysics = platform::MakePhysicsMaterial("BallDead", 0.6f, 0.0f);
    balls->currentBallSprite = art.ball;
    balls->ballSpawnPoint = AddPoint(scene, "BallSpawnPoint", FieldLayout::kBallSpawn, nullptr);
    // The marker has the height at which the side walls end and the tray begins, so the three move
    // together with kDeathZoneY.
    balls->deathZone = AddPoint(scene, "DeathZone", {0.0f, FieldLayout::kDeathZoneY}, nullptr);
    // Loaded by name: Build registers the templates before it comes to the game manager, and that
    // order has to stay.
    balls->HitParticle = platform::ObjectTemplate::Load("HitParticle");
    auto* pile = manager->AddComponent<DeadBallPile>();
    // This is the centre line of the floor wall; the face that balls rest on lies 0.06 higher,
    // half the drawn thickness.
    pile->trayFloor = AddPoint(scene, "TrayFloorPoint", {0.0f, FieldLayout::kTrayFloorY}, nullptr);
}

}  // namespace

// Clears the layer table first, so that building the scene again in the same process starts from
// the same table. It has to run before the builders that call NameToLayer, or the names would not
// be defined yet.
void GameScene::DefineLayers() {
    PhysicsLayers::Reset();
    GameLayers::Define();
}

// Registers each template as a function that fills an empty root object with components, so the
// values here are the starting state of the copies.
void GameScene::RegisterTemplates() {
    Scene::RegisterTemplate("BallParticle", [](SceneObject& root) {
        auto* trail = root.AddComponent<platform::TrailRenderer>();
        trail->SetTime(0.22f);
        trail->SetStartWidth(0.13f);
        trail->SetEndWidth(0.0f);
        trail->SetStartColor(Rgba::White().WithAlpha(0.75f));
        // The end colour stays white and only loses its alpha, so the trail fades out without
        // darkening.
        trail->SetEndColor(Rgba::White().WithAlpha(0.0f));
        root.AddComponent<BallParticle>();
        // The trail's object starts switched off; whoever uses the copy has to activate it before
        // it shows.
        root.SetActive(false);
    });
    Scene::RegisterTemplate("HitParticle", [](SceneObject& root) {
        platform::ParticleSystem::Settings settings;
        settings.startLifetime = 0.45f;
        settings.startSpeed = 2.2f;
        settings.startSize = 0.07f;
        settings.gravityModifier = 0.4f;
        settings.burstCount = 14;
        root.AddComponent<platform::ParticleSystem>(settings);
        root.AddComponent<HitParticle>();
    });
}

void GameScene::Build(Scene& scene) {
    // Every run numbers its balls from 1, whatever ran before in this process.
    Ball::RestartIds();
    DefineLayers();
    RegisterTemplates();
    const GameArt& art = GameArt::Shared();
    BuildCamera(scene);
    BuildBackdrop(scene, art);
    BuildWalls(scene, art);
    BuildGameManager(scene, art);
    BuildLauncher(scene);
    BuildBar(scene, art);
    BuildReturnZone(scene);
    // Stays after BuildGameManager, as PowerupScene asks of its callers.
    PowerupScene::Build(scene);
    BuildScreens(scene, ScreenArt::Shared());
    SocialScene::Build(scene);
    AdsSetup::Build(scene);
    // Last: the links reach the single instances the builders above made.
    PlayLinks::Connect();
}

}  // namespace vellix
