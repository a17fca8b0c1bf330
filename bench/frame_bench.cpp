// A whole game frame (behaviours, routines and physics) with N balls in the real game scene,
// against raw Box2D stepping the same bodies; the frame drawn at two screen sizes; the bot's
// speed; the "play again" reload.
//
// Cases:
//   - Pile/N: the run's starting batch plus N spawned the way the Space shortcut does (batches of
//     50 at the spawn point); those that do not fit the hopper fall through the field and settle
//     dead in the tray, as in play. The run then starts with the launcher holding fire (so that
//     the game keeps the bodies its copies get) and goes on until every dead ball is laid to rest.
//     N = 500, 2,000, 4,000.
//   - Live/N: N balls alive and flying: fired over the field left of the return zone, and every
//     one that falls to just above the bar thrown back up (its flight timer renewed) so that it
//     lands left of the return zone again: none dies and none scores (a ball out of flight, such
//     as one of the starting batch, is fired). No power-up appears, so N stays N. N = 250 to 4,000.
//
// How each case is measured. Before the first measured frame the game's Box2D world is copied,
// once, into three plain Box2D worlds with the same bodies, fixtures, velocities, settings
// (length scale, iterations, sleeping) and layer filter; the copies are never rebuilt, so they
// keep their contacts and warm starts. The copies differ only in continuous collision:
//   - RawOff: never (Box2D's cheapest setting; correct at the speeds of a pile);
//   - RawOn: every step (Box2D's default, the cheapest setting that is correct for any speed);
//   - RawRule: in the steps the game ran it (replayed from the game's own steps), without its
//     sieve.
// pairsGameMs and pairsRawMs are Box2D's own timing of its pair finding (the broad phase) in the
// game's world and in RawOff.
// box2dGameMs and box2dRawMs are Box2D's own timing of its whole step, likewise.
// Each of the four (the game frame and the three copies) runs in a block of its own: 60 frames
// to warm up, then 180 measured frames, nothing else in between. Blocks go round seven times in
// a rotating order; the figure of each is the median of its round medians and `spread` is
// (slowest − fastest round median) ÷ that; vsRawOffRounds is the median of each round's own
// game ÷ RawOff, with its spread. The live copies get the same throws as the game's balls (drawn
// from a seeded source of their own).
//
// SideWorlds/2000/S: Live/2000 with at most S flying balls in each side world (0: one world), the
// game frame and the heap per ball alone.
//
// Drawn/WxH: Live/2000 drawn at W×H, the drawing alone timed (from the end of the frame's logic to
// the end of the overlays' drawing), with the band workers the machine allows and then with none
// (one core); the UI's part (all the drawing but the world's: canvases and overlays); the
// prepared sprites' memory (and of it, the images drawn in the last second) and the images made per
// frame (and of them, the sprites). Run it once more pinned to one core
// (`taskset -c 11`) for the figure on one core with nothing else of the process beside it.
//
// Run it pinned to cores nobody else uses, e.g. `taskset -c 8-11 build/release/bench/frame_bench`.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "game/balls/AutoShoot.h"
#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/balls/DeadBallPile.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/layout/FieldLayout.h"
#include "game/layout/GameLayers.h"
#include "game/scene/GameScene.h"
#include "game/screens/TutorialGUI.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/input/Input.h"
#include "platform/physics/LayerContactFilter.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/FramePainter.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Scene.h"
#include "platform/window/HeadlessDriver.h"

namespace {

using Clock = std::chrono::steady_clock;
using vellix::FieldLayout;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kWarmFrames = 120;
constexpr int kMeasuredFrames = 360;
constexpr int kRounds = 3;
// The pile and live cases: more, shorter blocks, so that a slow spell of the shared machine
// falls on every run of a case alike and the rounds can be compared pairwise.
constexpr int kCaseWarmFrames = 60;
constexpr int kCaseMeasuredFrames = 180;
constexpr int kCaseRounds = 7;
// A ball's body as the game makes it.
constexpr float kBallMass = 10.0f;
// Falling balls are thrown back up from here (world units), above the bar's face.
constexpr float kThrowHeight = FieldLayout::kBarY + 0.7f;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Live balls fly over this span of the field (world units), left of the return zone, so that
// none scores and walks back: the game and the copies keep the same kind of work.
constexpr float kLeftmostLanding = -2.5f;
constexpr float kRightmostLanding = 1.2f;

/// Where a falling ball is sent: up and sideways, a bar's throw, landing within the span.
struct Throws {
    std::mt19937 random{11};
    platform::Vec2 Next(float x) {
        constexpr float kFlight = 1.6f;  // seconds up and down again, at most
        const float least = std::clamp((kLeftmostLanding - x) / kFlight, -2.0f, 2.0f);
        const float most = std::clamp((kRightmostLanding - x) / kFlight, -2.0f, 2.0f);
        std::uniform_real_distribution<float> sideways(std::min(least, most), std::max(least, most));
        std::uniform_real_distribution<float> up(5.0f, 8.0f);
        return {sideways(random), up(random)};
    }
};

/// Marks the end of the frame's logic and the end of its drawing (added after every other module,
/// its Render comes after the render module's world and UI and the overlays): the drawing in
/// between, and of it the UI's part (all but the world).
class DrawingStopwatch : public platform::EngineModule {
public:
    void AfterFrameLogic(platform::Engine& /*engine*/) override { start_ = Clock::now(); }
    void Render(platform::Engine& /*engine*/) override {
        last_ = Seconds(start_, Clock::now());
        const platform::RenderModule* render = platform::RenderModule::Current();
        lastUi_ = render ? std::max(0.0, last_ - render->LastWorldSeconds()) : 0.0;
    }
    double Last() const { return last_; }
    double LastUi() const { return lastUi_; }

private:
    Clock::time_point start_;
    double last_ = 0.0;
    double lastUi_ = 0.0;
};

/// The game scene, headless, with its balls: a settled pile or live balls in flight; drawn at a
/// size when asked.
class Game {
public:
    struct Options {
        int balls = 500;
        bool live = false;
        bool bot = false;
        int width = 540, height = 960;
        bool draw = false;
        int sideWorldBodies = platform::PhysicsModule::kSideWorldBodies;  ///< 0: one world
    };

    explicit Game(const Options& options)
        : options_(options), driver_(platform::HeadlessDriver::Settings{options.width, options.height, options.draw}) {
        platform::Log::SetEcho(false);
        platform::Prefs::Use(nullptr);
        platform::Random::Shared().Seed(7);
        vellix::TutorialGUI::showOnFirstRun = false;
        platform::EngineSetup setup;
        setup.buildScene = &vellix::GameScene::Build;
        if (options.bot) {
            setup.addInputSources = [](platform::Engine& engine) { engine.AddModule(std::make_unique<vellix::Bot>()); };
        }
        platform::PhysicsSettings physics;
        physics.sideWorldBodies = options.sideWorldBodies;
        setup.addSimulation = [physics](platform::Engine& engine) {
            engine.AddModule(std::make_unique<platform::PhysicsModule>(physics));
            engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
        };
        const std::size_t heapBefore = HeapInUse();
        const Clock::time_point startUp = Clock::now();
        driver_.Start(setup);
        startUpSeconds_ = Seconds(startUp, Clock::now());
        stopwatch_ = Engine().AddModule(std::make_unique<DrawingStopwatch>());
        if (options.live || options.bot) vellix::VellixGameManager::instance->StartGame();
        // No power-ups among live balls: the balls they add (five more, a split) would make N a
        // matter of luck, and the cases would not compare (the drawn ones had twice N on screen).
        if (vellix::AutoShoot* launcher = vellix::AutoShoot::instance.Get(); launcher && options.live)
            launcher->spawnPowerup = [] {};
        if (options.live) FireLiveBalls(heapBefore);
        else SpawnPile(heapBefore);
        if (!options.live && !options.bot) {
            vellix::VellixGameManager::instance->StartGame();
            // The launcher holds fire, so that the game's bodies stay the ones its raw copies
            // get: a firing launcher empties the hopper while the copies' hopper stays full.
            if (vellix::AutoShoot* launcher = vellix::AutoShoot::instance.Get()) launcher->StopAutoShoot();
        }
        if (!options.live) SettlePile();
        else RunFrames(1.0);
    }

    platform::Engine& Engine() { return driver_.GetEngine(); }
    platform::PhysicsModule& Physics() { return *platform::PhysicsModule::Current(); }
    /// Contacts in all of the game's worlds.
    int ContactCount() {
        int contacts = 0;
        Physics().ForEachWorld([&contacts](b2World& world) { contacts += world.GetContactCount(); });
        return contacts;
    }
    /// Box2D's own timing of its pair finding in the last step, all worlds, ms.
    double PairingMs() {
        double ms = 0.0;
        Physics().ForEachWorld([&ms](b2World& world) { ms += world.GetProfile().broadphase; });
        return ms;
    }
    /// Box2D's own timing of its last step, all worlds, ms.
    double Box2dStepMs() {
        double ms = 0.0;
        Physics().ForEachWorld([&ms](b2World& world) { ms += world.GetProfile().step; });
        return ms;
    }
    double BytesPerBall() const { return bytesPerBall_; }
    int WorldCount() {
        int worlds = 0;
        Physics().ForEachWorld([&worlds](b2World& /*world*/) { ++worlds; });
        return worlds;
    }
    double StartUpSeconds() const { return startUpSeconds_; }
    double DrawingSeconds() const { return stopwatch_->Last(); }
    double UiSeconds() const { return stopwatch_->LastUi(); }

    /// One frame; the time it took, seconds. Live balls are kept flying between frames.
    double Frame() {
        const Clock::time_point start = Clock::now();
        Engine().RunFrame(kStep);
        const double seconds = Seconds(start, Clock::now());
        if (options_.live) KeepFlying();
        return seconds;
    }

    int Flying() const {
        const vellix::BallsManager* manager = vellix::BallsManager::instance.Get();
        if (!manager) return 0;
        return static_cast<int>(std::count_if(manager->ballsList.begin(), manager->ballsList.end(),
                                              [](const auto& ball) { return ball->shootedBall && !ball->isDead; }));
    }
    int Live() const {
        const vellix::BallsManager* manager = vellix::BallsManager::instance.Get();
        return manager ? static_cast<int>(manager->ballsList.size()) : 0;
    }

private:
    void SpawnPile(std::size_t heapBefore) {
        const int contactsBefore = ContactCount();
        int mostContacts = contactsBefore;
        // Space pressed once per extra batch of 50, each when the last batch is built (a batch
        // takes about 1.5 s), so that new balls do not spawn inside each other; then the
        // overflow falls into the tray.
        for (int spawned = 50; spawned < options_.balls; spawned += 50) {
            platform::Input::QueueKeyDown(platform::Key::Space);
            platform::Input::QueueKeyUp(platform::Key::Space);
            mostContacts = std::max(mostContacts, RunFrames(1.6));
        }
        mostContacts = std::max(mostContacts, RunFrames(10.0));
        NoteBytesPerBall(heapBefore, mostContacts - contactsBefore, (options_.balls - 1) / 50 * 50);
    }

    /// Runs frames until every dead ball has been laid to rest and none flies (at most a minute of
    /// game time), then a second more.
    void SettlePile() {
        const vellix::DeadBallPile* pile = vellix::DeadBallPile::instance.Get();
        for (double run = 0.0; run < 60.0; run += kStep) {
            Frame();
            if (Flying() == 0 && (!pile || pile->MovingCount() == 0)) break;
        }
        RunFrames(1.0);
    }

    /// N balls over the field, fired at once, a few rows of them.
    void FireLiveBalls(std::size_t heapBefore) {
        vellix::BallsManager& manager = *vellix::BallsManager::instance;
        const int columns = 32;
        for (int i = 0; i < options_.balls; ++i) {
            const float x = kLeftmostLanding + (kRightmostLanding - kLeftmostLanding) *
                                                   static_cast<float>(i % columns) / static_cast<float>(columns - 1);
            const float y = kThrowHeight + 0.3f + 0.25f * static_cast<float>((i / columns) % 16);
            std::shared_ptr<vellix::Ball> ball = vellix::Ball::Create({x, y, 0.0f}, 1 + i % 8, false, false);
            manager.ballsList.push_back(ball);
            const platform::Vec2 velocity = throws_.Next(x);
            ball->Shot({velocity.x, velocity.y, 0.0f}, true, false);
        }
        const int mostContacts = RunFrames(1.0);
        NoteBytesPerBall(heapBefore, mostContacts, options_.balls);
        RunFrames(2.0);
    }

    /// Every falling ball near the bar thrown back up; a ball out of flight fired again.
    void KeepFlying() {
        vellix::BallsManager* manager = vellix::BallsManager::instance.Get();
        if (!manager) return;
        for (const auto& ball : manager->ballsList) {
            platform::RigidBody2D* body = ball->rigid.Get();
            if (!body || ball->isDead || !ball->ballTransform) continue;
            const platform::Vec3 at = ball->ballTransform->Position();
            if (!ball->shootedBall) {
                if (ball->returningBall) continue;
                const platform::Vec2 velocity = throws_.Next(at.x);
                ball->Shot({velocity.x, velocity.y, 0.0f}, true, false);
                continue;
            }
            if (at.y > kThrowHeight || body->Velocity().y >= 0.0f) continue;
            body->SetVelocity(throws_.Next(at.x));
            if (vellix::BallProperty* property = ball->ballProperty.Get()) property->ResetSuicideTimer();
        }
    }

    /// Runs that many seconds of frames; the most contacts the world had after one of them.
    int RunFrames(double seconds) {
        int most = 0;
        for (double run = 0.0; run < seconds; run += kStep) {
            Frame();
            most = std::max(most, ContactCount());
        }
        return most;
    }

    void NoteBytesPerBall(std::size_t heapBefore, int contacts, int balls) {
        const double heapGrowth = static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore);
        // Box2D keeps the blocks of ended contacts for the next ones and never hands them back,
        // so its contacts hold the blocks of the most there ever were at once.
        if (balls > 0) bytesPerBall_ = (heapGrowth - std::max(0, contacts) * ContactBytes()) / balls;
    }
    /// The system heap in use, less the scene pool's free blocks (which the pool keeps, and the
    /// next balls reuse). Blocks big enough for malloc to map them apart (Box2D's tree and contact
    /// arrays, long vectors) count too: where a block lands moves with its size and the history of
    /// the heap, and the figure must not.
    static std::size_t HeapInUse() {
        const platform::BlockPool& pool = platform::BlockPool::Objects();
        const std::size_t poolChunks = pool.ChunkCount() * platform::BlockPool::kChunkBytes;
        const struct mallinfo2 heap = mallinfo2();
        return heap.uordblks + heap.hblkhd - poolChunks + pool.BytesInUse();
    }
    /// What Box2D's block allocator hands out for one contact (its smallest block that fits).
    static double ContactBytes() {
        for (int block : {16, 32, 64, 96, 128, 160, 192, 224, 256, 320, 384, 448, 512, 640}) {
            if (static_cast<std::size_t>(block) >= sizeof(b2Contact)) return block;
        }
        return sizeof(b2Contact);
    }

    Options options_;
    platform::HeadlessDriver driver_;
    DrawingStopwatch* stopwatch_ = nullptr;
    Throws throws_;
    double bytesPerBall_ = 0.0;
    double startUpSeconds_ = 0.0;
};

/// A copy of shape (Box2D's shapes copy as values).
std::unique_ptr<b2Shape> CopyShape(const b2Shape& shape) {
    switch (shape.GetType()) {
        case b2Shape::e_circle: return std::make_unique<b2CircleShape>(static_cast<const b2CircleShape&>(shape));
        case b2Shape::e_edge: return std::make_unique<b2EdgeShape>(static_cast<const b2EdgeShape&>(shape));
        case b2Shape::e_polygon: return std::make_unique<b2PolygonShape>(static_cast<const b2PolygonShape&>(shape));
        case b2Shape::e_chain: {
            const auto& chain = static_cast<const b2ChainShape&>(shape);
            auto made = std::make_unique<b2ChainShape>();
            made->CreateChain(chain.m_vertices, chain.m_count, chain.m_prevVertex, chain.m_nextVertex);
            return made;
        }
        default: return nullptr;
    }
}

/// One fresh Box2D world holding copies of every body and fixture of the game's physics, as they
/// are, whichever of its worlds they are in (the copies of still bodies its side worlds keep are
/// left out): the same work in a single world.
std::unique_ptr<b2World> CopyWorld(platform::PhysicsModule& source, b2ContactFilter& filter) {
    auto copy = std::make_unique<b2World>(source.World().GetGravity());
    copy->SetContactFilter(&filter);
    copy->SetAllowSleeping(source.World().GetAllowSleeping());
    source.ForEachBody([&copy](b2Body& original) {
        b2Body* body = &original;
        b2BodyDef definition;
        definition.type = body->GetType();
        definition.position = body->GetPosition();
        definition.angle = body->GetAngle();
        definition.linearVelocity = body->GetLinearVelocity();
        definition.angularVelocity = body->GetAngularVelocity();
        definition.linearDamping = body->GetLinearDamping();
        definition.angularDamping = body->GetAngularDamping();
        definition.gravityScale = body->GetGravityScale();
        definition.bullet = body->IsBullet();
        definition.awake = body->IsAwake();
        definition.enabled = body->IsEnabled();
        definition.fixedRotation = body->IsFixedRotation();
        b2Body* made = copy->CreateBody(&definition);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            std::unique_ptr<b2Shape> shape = CopyShape(*fixture->GetShape());
            if (!shape) continue;
            b2FixtureDef fixtureDefinition;
            fixtureDefinition.shape = shape.get();
            fixtureDefinition.friction = fixture->GetFriction();
            fixtureDefinition.restitution = fixture->GetRestitution();
            fixtureDefinition.restitutionThreshold = fixture->GetRestitutionThreshold();
            fixtureDefinition.density = fixture->GetDensity();
            fixtureDefinition.isSensor = fixture->IsSensor();
            fixtureDefinition.filter = fixture->GetFilterData();
            made->CreateFixture(&fixtureDefinition);
        }
        if (definition.type != b2_dynamicBody) return;
        b2MassData mass;
        body->GetMassData(&mass);
        made->SetMassData(&mass);
    });
    return copy;
}

/// A raw copy of the game's world and how it chooses continuous collision.
struct RawPeer {
    enum class Continuous { Off, On, AsTheGame };
    std::unique_ptr<b2World> world;
    Continuous continuous;
    Throws throws;
    std::size_t replayed = 0;
};

/// The layers whose balls are in flight, as the copies see them (their fixtures' group index).
bool IsFlyingLayer(int layer) {
    static const int shot = platform::PhysicsLayers::NameToLayer(vellix::GameLayers::kBallShoot);
    static const int anti = platform::PhysicsLayers::NameToLayer(vellix::GameLayers::kAntiPowerup);
    return layer == shot || layer == anti;
}

/// Every flying ball of the copy that falls to just above the bar is thrown back up.
void KeepFlying(RawPeer& peer, float physicsPerWorld) {
    const float height = kThrowHeight * physicsPerWorld;
    for (b2Body* body = peer.world->GetBodyList(); body; body = body->GetNext()) {
        const b2Fixture* fixture = body->GetFixtureList();
        if (body->GetType() != b2_dynamicBody || !fixture || !IsFlyingLayer(fixture->GetFilterData().groupIndex))
            continue;
        if (body->GetPosition().y > height || body->GetLinearVelocity().y >= 0.0f) continue;
        const platform::Vec2 velocity = peer.throws.Next(body->GetPosition().x / physicsPerWorld);
        body->SetLinearVelocity({velocity.x * physicsPerWorld, velocity.y * physicsPerWorld});
    }
}

/// The figure of one of the four runs of a case, over its rounds.
struct Figure {
    std::vector<double> roundMedians;  // seconds
    double Value() const { return Median(roundMedians); }
    double Spread() const {
        if (roundMedians.empty() || Value() <= 0.0) return 0.0;
        const auto [low, high] = std::minmax_element(roundMedians.begin(), roundMedians.end());
        return (*high - *low) / Value();
    }
};

struct CaseResult {
    Figure game, rawOff, rawOn, rawRule;
    Figure vsRawOffRounds;  ///< game ÷ RawOff in each round
    double box2dGameMs = 0.0, box2dRawMs = 0.0;
    double bytesPerBall = 0.0;
    double contactsGame = 0.0, contactsRaw = 0.0;
    double continuousShare = 0.0;  // of the game's measured steps
    double pairingGameMs = 0.0, pairingRawMs = 0.0;
    int flying = 0, live = 0;
};

std::map<std::string, CaseResult>& Results() {
    static std::map<std::string, CaseResult> results;
    return results;
}

/// Runs a case as described at the top: the game and its three raw copies in separate blocks.
CaseResult MeasureCase(const Game::Options& options) {
    Game game(options);
    const platform::PhysicsSettings& settings = game.Physics().Settings();
    const float physicsPerWorld = settings.physicsUnitsPerWorldUnit;
    platform::LayerContactFilter filter;
    std::array<RawPeer, 3> peers{RawPeer{CopyWorld(game.Physics(), filter), RawPeer::Continuous::Off, {}},
                                 RawPeer{CopyWorld(game.Physics(), filter), RawPeer::Continuous::On, {}},
                                 RawPeer{CopyWorld(game.Physics(), filter), RawPeer::Continuous::AsTheGame, {}}};
    std::vector<bool> gameContinuous;  // per game step, in order
    CaseResult result;
    std::vector<double> gameContacts, rawContacts;
    std::vector<double> gamePairing, rawPairing;  // Box2D's own timing of its pair finding, ms
    std::vector<double> gameBox2d, rawBox2d;      // Box2D's own timing of its whole step, ms
    long long measuredSteps = 0, continuousSteps = 0;

    const auto runGame = [&](bool measure, std::vector<double>& times) {
        const long long before = game.Physics().ContinuousStepCount();
        const double seconds = game.Frame();
        const bool continuous = game.Physics().ContinuousStepCount() > before;
        gameContinuous.push_back(continuous);
        if (!measure) return;
        times.push_back(seconds);
        gamePairing.push_back(game.PairingMs());
        gameBox2d.push_back(game.Box2dStepMs());
        gameContacts.push_back(game.ContactCount());
        ++measuredSteps;
        continuousSteps += continuous ? 1 : 0;
    };
    const auto runPeer = [&](RawPeer& peer, bool measure, std::vector<double>& times) {
        bool continuous = peer.continuous == RawPeer::Continuous::On;
        if (peer.continuous == RawPeer::Continuous::AsTheGame && !gameContinuous.empty()) {
            continuous = gameContinuous[peer.replayed++ % gameContinuous.size()];
        }
        peer.world->SetContinuousPhysics(continuous);
        const Clock::time_point start = Clock::now();
        peer.world->Step(kStep, settings.velocityIterations, settings.positionIterations);
        const double seconds = Seconds(start, Clock::now());
        if (options.live) KeepFlying(peer, physicsPerWorld);
        if (!measure) return;
        times.push_back(seconds);
        if (peer.continuous != RawPeer::Continuous::Off) return;
        rawContacts.push_back(peer.world->GetContactCount());
        rawPairing.push_back(peer.world->GetProfile().broadphase);
        rawBox2d.push_back(peer.world->GetProfile().step);
    };
    std::array<Figure*, 4> figures{&result.game, &result.rawOff, &result.rawOn, &result.rawRule};
    for (int round = 0; round < kCaseRounds; ++round) {
        for (int turn = 0; turn < 4; ++turn) {
            const int which = (turn + round) % 4;
            std::vector<double> times;
            for (int frame = 0; frame < kCaseWarmFrames + kCaseMeasuredFrames; ++frame) {
                const bool measure = frame >= kCaseWarmFrames;
                if (which == 0) runGame(measure, times);
                else runPeer(peers[static_cast<std::size_t>(which - 1)], measure, times);
            }
            figures[static_cast<std::size_t>(which)]->roundMedians.push_back(Median(times));
        }
        result.vsRawOffRounds.roundMedians.push_back(result.game.roundMedians.back() /
                                                     std::max(result.rawOff.roundMedians.back(), 1e-12));
    }
    result.bytesPerBall = game.BytesPerBall();
    result.contactsGame = Median(gameContacts);
    result.contactsRaw = Median(rawContacts);
    result.continuousShare = measuredSteps ? static_cast<double>(continuousSteps) / measuredSteps : 0.0;
    result.flying = game.Flying();
    result.live = game.Live();
    result.pairingGameMs = Median(gamePairing);
    result.pairingRawMs = Median(rawPairing);
    result.box2dGameMs = Median(gameBox2d);
    result.box2dRawMs = Median(rawBox2d);
    return result;
}

void ReportCase(benchmark::State& state, const std::string& name, const Game::Options& options) {
    CaseResult& result = Results()[name];
    result = MeasureCase(options);
    for (auto _ : state) state.SetIterationTime(result.game.Value());
    const auto ms = [](const Figure& figure) { return 1e3 * figure.Value(); };
    state.counters["gameMs"] = ms(result.game);
    state.counters["rawOffMs"] = ms(result.rawOff);
    state.counters["rawOnMs"] = ms(result.rawOn);
    state.counters["rawRuleMs"] = ms(result.rawRule);
    const auto ratio = [&](const Figure& raw) { return result.game.Value() / std::max(raw.Value(), 1e-12); };
    state.counters["vsRawOff"] = ratio(result.rawOff);
    state.counters["vsRawOn"] = ratio(result.rawOn);
    state.counters["vsRawRule"] = ratio(result.rawRule);
    state.counters["spread"] =
        std::max({result.game.Spread(), result.rawOff.Spread(), result.rawOn.Spread(), result.rawRule.Spread()});
    state.counters["vsRawOffRounds"] = result.vsRawOffRounds.Value();
    state.counters["vsRawOffSpread"] = result.vsRawOffRounds.Spread();
    state.counters["box2dGameMs"] = result.box2dGameMs;
    state.counters["box2dRawMs"] = result.box2dRawMs;
    state.counters["continuous"] = result.continuousShare;
    state.counters["contactsGame"] = result.contactsGame;
    state.counters["contactsRaw"] = result.contactsRaw;
    state.counters["pairsGameMs"] = result.pairingGameMs;
    state.counters["pairsRawMs"] = result.pairingRawMs;
    state.counters["bytesPerBall"] = result.bytesPerBall;
    state.counters["live"] = result.live;
    state.counters["flying"] = result.flying;
}

void Pile(benchmark::State& state, int balls) { ReportCase(state, "Pile/" + std::to_string(balls), {balls, false}); }

void Live(benchmark::State& state, int balls) { ReportCase(state, "Live/" + std::to_string(balls), {balls, true}); }

struct DrawnResult {
    Figure cores, oneCore, ui;
    int workers = 0;
    double cacheMegabytes = 0.0;
    double drawnMegabytes = 0.0;  // of it, the images drawn in the last second
    double imagesMadePerFrame = 0.0;
    double spritesMadePerFrame = 0.0;
};

std::map<std::string, DrawnResult>& DrawnResults() {
    static std::map<std::string, DrawnResult> results;
    return results;
}

/// 2,000 live balls with their trails drawn at width × height: the drawing of a frame with the
/// band workers the cores allow and with none, in alternating blocks; the UI's part of it; the
/// prepared sprites' memory and the images made per frame once the blocks are over.
void Drawn(benchmark::State& state, int width, int height) {
    const std::string name = "Drawn/" + std::to_string(width) + "x" + std::to_string(height);
    Game game({2000, true, false, width, height, true});
    DrawnResult& result = DrawnResults()[name];
    const int workers = platform::RenderModule::DefaultDrawingWorkers();
    result.workers = workers;
    // On one core there are no workers: the two figures are one.
    const std::vector<int> threadCounts = workers > 0 ? std::vector<int>{workers, 0} : std::vector<int>{0};
    for (int round = 0; round < kRounds; ++round) {
        for (int threads : threadCounts) {
            platform::RenderModule::SetDrawingWorkers(threads);
            std::vector<double> times;
            std::vector<double> ui;
            for (int frame = 0; frame < kWarmFrames + kMeasuredFrames; ++frame) {
                game.Frame();
                if (frame < kWarmFrames) continue;
                times.push_back(game.DrawingSeconds());
                ui.push_back(game.UiSeconds());
            }
            (threads == workers ? result.cores : result.oneCore).roundMedians.push_back(Median(times));
            if (threads == workers) result.ui.roundMedians.push_back(Median(ui));
        }
    }
    if (workers == 0) result.oneCore = result.cores;
    platform::RenderModule::SetDrawingWorkers(workers);
    const platform::FramePainter& painter = platform::RenderModule::Current()->Painter();
    const std::uint64_t madeBefore = painter.ImagesMade();
    const std::uint64_t spritesBefore = painter.Variants().MadeCount();
    for (int frame = 0; frame < 60; ++frame) game.Frame();
    result.imagesMadePerFrame = static_cast<double>(painter.ImagesMade() - madeBefore) / 60.0;
    result.spritesMadePerFrame = static_cast<double>(painter.Variants().MadeCount() - spritesBefore) / 60.0;
    result.cacheMegabytes = static_cast<double>(painter.Variants().Bytes()) / (1 << 20);
    result.drawnMegabytes = static_cast<double>(painter.Variants().BytesDrawnWithin(60)) / (1 << 20);
    for (auto _ : state) state.SetIterationTime(result.cores.Value());
    state.counters["drawMs"] = 1e3 * result.cores.Value();
    state.counters["oneCoreMs"] = 1e3 * result.oneCore.Value();
    state.counters["speedUp"] = result.oneCore.Value() / std::max(result.cores.Value(), 1e-12);
    state.counters["uiMs"] = 1e3 * result.ui.Value();
    state.counters["uiShare"] = result.ui.Value() / std::max(result.cores.Value(), 1e-12);
    state.counters["workers"] = workers;
    state.counters["spread"] = std::max(result.cores.Spread(), result.oneCore.Spread());
    state.counters["imagesMadePerFrame"] = result.imagesMadePerFrame;
    state.counters["spritesMadePerFrame"] = result.spritesMadePerFrame;
    state.counters["spritesDrawnMB"] = result.drawnMegabytes;
    state.counters["imagesKept"] = static_cast<double>(painter.Variants().Count());
    state.counters["spriteCacheMB"] = result.cacheMegabytes;
    state.counters["flying"] = game.Flying();
}

/// N live balls with at most `perWorld` flying balls in each side world (0: all in one world, the
/// design without side worlds): the game frame alone and the heap per ball, so that the side
/// worlds' size is chosen on frame time against memory, like for like.
void SideWorlds(benchmark::State& state, int balls, int perWorld) {
    Game game({balls, true, false, 540, 960, false, perWorld});
    Figure frame;
    std::vector<double> pairing;
    for (int round = 0; round < kCaseRounds; ++round) {
        std::vector<double> times;
        for (int step = 0; step < kCaseWarmFrames + kCaseMeasuredFrames; ++step) {
            const double seconds = game.Frame();
            if (step < kCaseWarmFrames) continue;
            times.push_back(seconds);
            pairing.push_back(game.PairingMs());
        }
        frame.roundMedians.push_back(Median(times));
    }
    for (auto _ : state) state.SetIterationTime(frame.Value());
    state.counters["gameMs"] = 1e3 * frame.Value();
    state.counters["spread"] = frame.Spread();
    state.counters["pairsGameMs"] = Median(pairing);
    state.counters["worlds"] = game.WorldCount();
    state.counters["bytesPerBall"] = game.BytesPerBall();
    state.counters["flying"] = game.Flying();
}

double& BotRealTime() {
    static double realTime = 0.0;
    return realTime;
}

/// The bot playing with N live balls kept flying: game seconds per wall second.
void BotSpeed(benchmark::State& state, int balls) {
    Game game({balls, true, true});
    for (int frame = 0; frame < kWarmFrames; ++frame) game.Frame();
    double wall = 0.0;
    for (auto _ : state) {
        const double seconds = game.Frame();
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    BotRealTime() = static_cast<double>(state.iterations()) * kStep / std::max(wall, 1e-12);
    state.counters["realTimeX"] = BotRealTime();
    state.counters["flying"] = game.Flying();
}

double& StartUpMs() {
    static double ms = 0.0;
    return ms;
}

/// The frame that applies "play again" on a 4,000-ball pile: every ball and its objects destroyed
/// and the scene built again.
void SceneReload(benchmark::State& state, int balls) {
    Game game({balls, false});
    StartUpMs() = 1e3 * game.StartUpSeconds();
    const int objects = static_cast<int>(game.Engine().ActiveScene().ObjectCount());
    for (auto _ : state) {
        game.Engine().RequestSceneReload();
        const Clock::time_point start = Clock::now();
        game.Engine().RunFrame(kStep);
        state.SetIterationTime(Seconds(start, Clock::now()));
    }
    state.counters["objectsBefore"] = objects;
    state.counters["startUpMs"] = StartUpMs();
}

/// The goals, each figure from this run.
void PrintGoals() {
    auto& results = Results();
    std::printf(
        "\nGoals (pile and live: medians of %d rounds, drawn: of %d; spread = (slowest - fastest round) / median):\n",
        kCaseRounds, kRounds);
    for (int balls : {500, 2000, 4000}) {
        const auto found = results.find("Pile/" + std::to_string(balls));
        if (found == results.end()) continue;
        const CaseResult& r = found->second;
        const double cheapest = std::min(r.rawOff.Value(), r.rawOn.Value());
        std::printf(
            "  settled pile %5d: game %.3f ms, raw cheapest correct (continuous off) %.3f ms: %.2fx; round by round "
            "%.2fx, spread %.2f (goal <= 1.05); Box2D's own step %.3f ms in the game, %.3f ms raw\n",
            balls, 1e3 * r.game.Value(), 1e3 * cheapest, r.game.Value() / std::max(cheapest, 1e-12),
            r.vsRawOffRounds.Value(), r.vsRawOffRounds.Spread(), r.box2dGameMs, r.box2dRawMs);
    }
    const auto live2000 = results.find("Live/2000");
    const auto live4000 = results.find("Live/4000");
    if (live2000 != results.end()) {
        const CaseResult& r = live2000->second;
        const double cheapest = std::min(r.rawOff.Value(), r.rawOn.Value());
        std::printf(
            "  live 2000: game %.3f ms, raw (off) %.3f ms, raw (on) %.3f ms: %.2fx the cheapest (goal <= 0.5)\n",
            1e3 * r.game.Value(), 1e3 * r.rawOff.Value(), 1e3 * r.rawOn.Value(),
            r.game.Value() / std::max(cheapest, 1e-12));
    }
    if (live2000 != results.end() && live4000 != results.end()) {
        std::printf("  live 2000 -> 4000: %.2fx (goal <= 2.2)\n",
                    live4000->second.game.Value() / std::max(live2000->second.game.Value(), 1e-12));
    }
    if (BotRealTime() > 0.0) std::printf("  bot at 2000 live: %.1fx real time (goal >= 10)\n", BotRealTime());
    for (const auto& [name, drawn] : DrawnResults()) {
        std::printf(
            "  %s: %.2f ms with %d workers, %.2f ms with none: %.2fx (goals <= 1.5 / 4 ms, >= 2.5x); UI %.2f ms "
            "(%.0f %%); sprite cache %.1f MB (%.1f MB drawn in the last second), %.1f images made a frame "
            "(%.2f of them sprites)\n",
            name.c_str(), 1e3 * drawn.cores.Value(), drawn.workers, 1e3 * drawn.oneCore.Value(),
            drawn.oneCore.Value() / std::max(drawn.cores.Value(), 1e-12), 1e3 * drawn.ui.Value(),
            100.0 * drawn.ui.Value() / std::max(drawn.cores.Value(), 1e-12), drawn.cacheMegabytes, drawn.drawnMegabytes,
            drawn.imagesMadePerFrame, drawn.spritesMadePerFrame);
    }
    for (const auto& [name, r] : results) {
        std::printf("  %s: %.0f bytes per ball\n", name.c_str(), r.bytesPerBall);
    }
    if (StartUpMs() > 0.0) std::printf("  start-up %.1f ms\n", StartUpMs());
}

void Once(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int balls : {500, 2000, 4000}) {
        Once(benchmark::RegisterBenchmark(("Pile/" + std::to_string(balls)).c_str(), Pile, balls));
    }
    for (int balls : {250, 500, 1000, 2000, 4000}) {
        Once(benchmark::RegisterBenchmark(("Live/" + std::to_string(balls)).c_str(), Live, balls));
    }
    for (int perWorld : {0, 64, 128, 256, 512, 1 << 30}) {
        const std::string name = "SideWorlds/2000/" + std::to_string(perWorld);
        Once(benchmark::RegisterBenchmark(name.c_str(), SideWorlds, 2000, perWorld));
    }
    Once(benchmark::RegisterBenchmark("Drawn/540x960", Drawn, 540, 960));
    Once(benchmark::RegisterBenchmark("Drawn/1080x1920", Drawn, 1080, 1920));
    benchmark::RegisterBenchmark("BotSpeed/2000", BotSpeed, 2000)
        ->Iterations(kMeasuredFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SceneReload/4000", SceneReload, 4000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    PrintGoals();
    benchmark::Shutdown();
    return 0;
}
