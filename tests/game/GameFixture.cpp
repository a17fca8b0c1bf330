/*
 * Builds a small playable scene for the game tests and replaces its outer services with recorders.
 * The GameFixture constructor seeds the random numbers, empties the shared call log, installs a
 * recording preference store and creates the engine; BuildScene then fills the engine's active
 * scene and runs one frame. The scene is put together in a fixed order, since later builders use
 * layers, templates and points that earlier ones made. Tests then read what happened from two
 * logs: Calls() for the services and the store's list of written keys.
 */
#include "game/GameFixture.h"

#include <algorithm>
#include <cmath>

#include "game/balls/AutoShoot.h"
#include "game/balls/BallColors.h"
#include "game/balls/BallParticle.h"
#include "game/balls/BallsManager.h"
#include "game/balls/BarController.h"
#include "game/balls/BarForceAdder.h"
#include "game/balls/ReturnPool.h"
#include "game/balls/Shooter.h"
#include "game/feedback/HitParticle.h"
#include "game/gameflow/GameEventsCollection.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/scene/PlayLinks.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsWriteError.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace vellix::testing {

using platform::SceneObject;
using platform::Vec3;

// --- RecordingPrefsStore -----------------------------------------------------------------------

int RecordingPrefsStore::GetInt(const std::string& key, int defaultValue) const {
    // A key that holds another type counts as missing and gives the default. Without the type
    // check std::get would throw on such a value.
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<int>(found->second)) return defaultValue;
    return std::get<int>(found->second);
}

std::string RecordingPrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<std::string>(found->second)) return defaultValue;
    return std::get<std::string>(found->second);
}

void RecordingPrefsStore::SetInt(const std::string& key, int value) {
    // The refusal comes before the map and the log are touched, so a write that throws leaves both
    // as they were. The other writers keep the same order.
    RefuseIfFailing();
    values_[key] = value;
    writes.push_back(key);
}

std::int64_t RecordingPrefsStore::GetInt64(const std::string& key, std::int64_t defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    // Unlike GetInt, this does not ask for one exact stored type: IntegerOf decides whether the
    // value is an integer, and the default stands in when it yields none.
    return platform::IntegerOf(found->second).value_or(defaultValue);
}

void RecordingPrefsStore::SetInt64(const std::string& key, std::int64_t value) {
    RefuseIfFailing();
    values_[key] = platform::IntegerPrefsValue(value);
    writes.push_back(key);
}

void RecordingPrefsStore::SetString(const std::string& key, std::string value) {
    RefuseIfFailing();
    values_[key] = std::move(value);
    writes.push_back(key);
}

void RecordingPrefsStore::SetBatch(const std::vector<platform::PrefsEntry>& entries) {
    // One check ahead of the loop makes a refused batch all or nothing. An accepted batch logs
    // every entry by itself, so three entries add three keys to writes.
    RefuseIfFailing();
    for (const platform::PrefsEntry& entry : entries) {
        values_[entry.key] = entry.value;
        writes.push_back(entry.key);
    }
}

bool RecordingPrefsStore::HasKey(const std::string& key) const { return values_.contains(key); }

void RecordingPrefsStore::DeleteKey(const std::string& key) {
    RefuseIfFailing();
    values_.erase(key);
    // A deletion is logged like a write, even when the key was not there, so WriteCount includes
    // deletions.
    writes.push_back(key);
}

std::vector<platform::PrefsEntry> RecordingPrefsStore::AllEntries() const {
    std::vector<platform::PrefsEntry> entries;
    // The entries come out sorted by key, because the map orders them; the order of writing is
    // kept only in writes.
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

int RecordingPrefsStore::WriteCount(const std::string& key) const {
    return static_cast<int>(std::count(writes.begin(), writes.end(), key));
}

void RecordingPrefsStore::RefuseIfFailing() const {
    if (failWrites) throw platform::PrefsWriteError();
}

// --- Recorders ---------------------------------------------------------------------------------

std::vector<std::string>& Calls() {
    // One log serves the whole process and outlives each test, which is why the fixture's
    // constructor clears it.
    static std::vector<std::string> calls;
    return calls;
}

// The text holds the value and, for a large effect, a suffix: 5 with doubleSize set gives
// "ActivateEffect 5 double". The colour is kept apart in lastColour, where a test can compare it
// as a value; only the latest one remains.
void RecordingPointEffect::ActivateEffect(int value, platform::Rgba col, bool doubleSize) {
    lastColour = col;
    Calls().push_back("ActivateEffect " + std::to_string(value) + (doubleSize ? " double" : ""));
}

// --- The small game scene ----------------------------------------------------------------------

const std::vector<platform::Rgba>& TestLevelColours() {
    static const std::vector<platform::Rgba> colours{{0.1f, 0.5f, 0.5f}, {0.2f, 0.5f, 0.5f}, {0.3f, 0.5f, 0.5f}};
    return colours;
}

platform::SpriteRef TestBallSprite() {
    // Built on the first call and shared from then on, so tests can compare sprites by pointer.
    // All pixels are opaque white.
    static const platform::SpriteRef sprite = [] {
        platform::Image32 image;
        image.width = 64;
        image.height = 64;
        image.pixels.assign(64 * 64, 0xffffffffu);
        return std::make_shared<const platform::Sprite>("test ball", std::move(image), 10.0f);
    }();
    return sprite;
}

void RegisterBallResources() {
    // The layers must have their names before BuildBar looks up "Bar" by name.
    platform::PhysicsLayers::Define(8, "Ball");
    platform::PhysicsLayers::Define(9, "BallShoot");
    platform::PhysicsLayers::Define(10, "Anti_powerup");
    platform::PhysicsLayers::Define(11, "Path");
    platform::PhysicsLayers::Define(12, "Bar");
    // Registering only stores the recipe under its name; BuildGameManager later loads
    // "HitParticle" by that name, so this must have run before it.
    platform::Scene::RegisterTemplate("BallParticle", [](SceneObject& root) {
        auto* trail = root.AddComponent<platform::TrailRenderer>();
        trail->SetStartColor(platform::Rgba(1.0f, 1.0f, 1.0f, 0.8f));
        trail->SetEndColor(platform::Rgba(1.0f, 1.0f, 1.0f, 0.0f));
        root.AddComponent<BallParticle>();
    });
    platform::Scene::RegisterTemplate("HitParticle", [](SceneObject& root) {
        root.AddComponent<platform::ParticleSystem>();
        root.AddComponent<HitParticle>();
    });
}

namespace {
SceneObject* Point(platform::Scene& scene, const char* name, const Vec3& position, SceneObject* parent = nullptr) {
    SceneObject* point = scene.CreateObject(name, parent);
    point->SetPosition(position);
    return point;
}

// Copies the spawn point and death zone out of parts, so both must have been created already;
// otherwise the balls manager would be given null pointers.
void BuildGameManager(platform::Scene& scene, GameSceneParts& parts) {
    parts.gameManager = scene.CreateObject("GameManager");
    parts.gameManager->AddComponent<VellixGameManager>();
    parts.gameManager->AddComponent<GameEventsCollection>();
    parts.gameManager->AddComponent<ScoreHandler>();
    parts.gameManager->AddComponent<BallColors>()->colorLevels = TestLevelColours();
    auto* balls = parts.gameManager->AddComponent<BallsManager>();
    balls->ballDefaultPhysics = platform::MakePhysicsMaterial("ball default", 0.4f, 0.1f);
    balls->ballShotPhysics = platform::MakePhysicsMaterial("ball shot", 0.1f, 0.6f);
    balls->ballDeadPhysics = platform::MakePhysicsMaterial("ball dead", 0.8f, 0.0f);
    balls->ballSpawnPoint = parts.spawnPoint;
    balls->deathZone = parts.deathZone;
    balls->HitParticle = platform::ObjectTemplate::Load("HitParticle");
    balls->currentBallSprite = TestBallSprite();
}

void BuildShooter(platform::Scene& scene, const GameSceneLayout& layout, GameSceneParts& parts) {
    parts.shooter = scene.CreateObject("Shooter");
    auto* shooter = parts.shooter->AddComponent<Shooter>();
    shooter->backCapturePoint = Point(scene, "BackCapturePoint", layout.backCapturePoint);
    // Entry 0 lies on the firing position and each further one 0.2 to its left. With the default
    // layout the points are at x = -2.0, -2.2 and -2.4, and the back capture point at -2.6
    // continues the row. The same objects are listed in parts, for the tests, and in the shooter.
    for (int i = 0; i < layout.pathPointCount; ++i) {
        const Vec3 position = layout.firingPosition + Vec3(-0.2f * static_cast<float>(i), 0.0f);
        parts.pathPoints.push_back(Point(scene, "PathPoint", position));
        shooter->pathPoints.push_back(parts.pathPoints.back());
    }
    parts.shooter->AddComponent<AutoShoot>();
}

void BuildBar(platform::Scene& scene, const GameSceneLayout& layout, GameSceneParts& parts) {
    parts.bar = Point(scene, "Bar", layout.barPosition);
    parts.bar->SetLayer(platform::PhysicsLayers::NameToLayer("Bar"));
    parts.bar->AddComponent<platform::BoxCollider2D>()->SetSize({1.2f, 0.1f});
    parts.bar->AddComponent<BarController>();
    // This ball is default-constructed instead of coming from Ball::Create, and it is not added to
    // the list of live balls.
    parts.bar->AddComponent<BarForceAdder>()->ball = std::make_shared<Ball>();
}

void BuildReturnZone(platform::Scene& scene, const GameSceneLayout& layout, GameSceneParts& parts) {
    parts.returnZone = Point(scene, "ReturnZone", layout.returnZonePosition);
    auto* trigger = parts.returnZone->AddComponent<platform::BoxCollider2D>();
    trigger->SetSize({0.6f, 0.6f});
    trigger->SetTrigger(true);
    auto* pool = parts.returnZone->AddComponent<ReturnPool>();
    // The points climb from 0.5 above the zone's centre in steps of 0.3: with the default layout
    // they are at y = 0.5 and 0.8, both at x = 2.5. The pool receives them in that order, lowest
    // first.
    for (int i = 0; i < layout.returnPointCount; ++i) {
        const Vec3 position = layout.returnZonePosition + Vec3(0.0f, 0.5f + 0.3f * static_cast<float>(i));
        parts.returnPoints.push_back(Point(scene, "ReturnPoint", position));
        pool->returnPathPoints.push_back(parts.returnPoints.back());
    }
}

// Each recorder derives from the real service class and overrides the calls that tests watch, so
// game code that goes through the base class ends up in the call log.
void BuildStandIns(platform::Scene& scene) {
    SceneObject* services = scene.CreateObject("Services");
    services->AddComponent<RecordingSounds>();
    services->AddComponent<RecordingGUIManager>();
    services->AddComponent<RecordingAds>();
    services->AddComponent<RecordingPowerupSpawner>();
    services->AddComponent<RecordingPointEffect>();
    // The leaderboard keeps one copy across reloads, so it has a root object of its own.
    scene.CreateObject("Leaderboard")->AddComponent<RecordingLeaderboard>();
    scene.CreateObject("InGameGUI")->AddComponent<RecordingInGameGUI>();
}
}  // namespace

// The order matters: layers and templates first, then the two points that the game manager copies,
// then the objects that use them. The links are connected last, when every object they could join
// exists.
GameSceneParts BuildGameScene(platform::Scene& scene, const GameSceneLayout& layout) {
    RegisterBallResources();
    GameSceneParts parts;
    parts.spawnPoint = Point(scene, "BallSpawnPoint", layout.spawnPoint);
    parts.deathZone = Point(scene, "DeathZone", {0.0f, layout.deathZoneY});
    BuildGameManager(scene, parts);
    BuildShooter(scene, layout, parts);
    BuildBar(scene, layout, parts);
    BuildReturnZone(scene, layout, parts);
    BuildStandIns(scene);
    PlayLinks::Connect();
    return parts;
}

// --- GameFixture -------------------------------------------------------------------------------

GameFixture::GameFixture() {
    // A fixed seed makes each test draw the same random sequence, whichever tests ran before it.
    platform::Random::Shared().Seed(12345);
    Calls().clear();
    auto store = std::make_unique<RecordingPrefsStore>();
    // The plain pointer is taken before ownership moves to Prefs. It lets tests inspect the store
    // but does not own it, so it is good only while this store stays installed.
    prefs = store.get();
    platform::Prefs::Use(std::move(store));
    engine = std::make_unique<platform::Engine>();
    engine->AddModule(std::make_unique<platform::InputModule>());
}

// Resetting the engine here destroys it while the other members, runtime above all, still exist.
// The pointers in parts refer to objects of its scene and must not be used afterwards.
GameFixture::~GameFixture() { engine.reset(); }

void GameFixture::BuildScene(const GameSceneLayout& layout, bool withPhysics) {
    // The physics module joins the engine before any object is created. Without it the gravity in
    // the layout has no effect.
    if (withPhysics) {
        platform::PhysicsSettings settings;
        settings.gravity = layout.gravity;
        engine->AddModule(std::make_unique<platform::PhysicsModule>(settings));
    }
    parts = BuildGameScene(engine->ActiveScene(), layout);
    RunFrames(1);
}

// Stops every routine running on the balls manager, not just the starting batch. It needs the
// manager's instance, so call it after BuildScene.
void GameFixture::StopStartingBatch() { BallsManager::instance->StopAllRoutines(); }

// The list and the caller share ownership, so a test can still examine the ball after the game has
// dropped it from the list. A built scene is required, since the list belongs to the balls
// manager.
std::shared_ptr<Ball> GameFixture::AddBall(const Vec3& position, int level) {
    std::shared_ptr<Ball> ball = Ball::Create(position, level, false, false);
    BallsManager::instance->ballsList.push_back(ball);
    return ball;
}

// Rounding guards against products that land just under a whole number, which a plain cast would
// cut down by a frame. For example, 0.51 seconds is 30.6 frames and gives 31.
int GameFixture::Frames(double seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }

}  // namespace vellix::testing
