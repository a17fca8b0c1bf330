// A whole game frame (behaviours, routines and physics; no drawing) with N balls in the scene,
// measured frame by frame beside raw Box2D steps of the same bodies, so the cost the game adds
// over its physics shows; plus the "play again" reload and how fast the bot plays.
//
// The scene is the real game scene in a run: extra balls are spawned the way the Space shortcut
// does (batches of 50 at the spawn point); those that do not fit the hopper fall through the field
// and pile up dead in the tray, as they do in play.
//
// Every frame of GameFrame/N runs, in this order and each timed on its own:
//   - the game frame;
//   - RawPhysics: one step of a plain Box2D world holding copies of the game's bodies, with the
//     game's settings (units, iterations, sleeping, the game's choice of continuous collision for
//     that step) and its layer filter;
//   - RawDefaults: one step of Box2D as it comes on the same pile: one physics unit per world unit,
//     continuous collision every step, and every ball dynamic (a ball the game has laid to rest is
//     copied as the moving body it was).
// Both copies are made again from the game's world every 60 frames, so they keep the same bodies
// in the same places (a copy left alone falls asleep or drifts away from the game's world).
// RawPhysics/N and RawDefaults/N report the raw steps measured in those same frames.
//
// GameFrame/N's counters: vsRaw and vsDefaults, the ratios of the medians; vsRawCalm, the same
// ratio over the frames whose step ran without continuous collision (calmFrames of them), where
// the game's own time-of-impact savings do not count; the contacts (all and touching) of the
// game's world and of the copy; slowFrames, frames over four times the median; bytesPerBall, the
// heap growth per ball spawned beyond the starting batch, less Box2D's contacts (the blocks of
// the most contacts there were at once, which Box2D keeps; its bodies, fixtures and broad-phase
// nodes count).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "platform/setup/EngineSetup.h"
#include "platform/window/HeadlessDriver.h"
#include "game/balls/BallsManager.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/scene/GameScene.h"
#include "game/screens/TutorialGUI.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/LayerContactFilter.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Scene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFramesPerRun = 600;  // 10 s of game time
constexpr int kRecopyEvery = 60;
// A ball's body as the game makes it; a ball the game has made static gets these back in the
// copy at Box2D's defaults.
constexpr float kBallMass = 10.0f;
constexpr float kBallAngularDamping = 2.0f;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

/// The game scene, headless and undrawn, with about `balls` balls spawned and settled; with the
/// bot playing when asked.
class GameWithBalls {
public:
    GameWithBalls(int balls, bool bot) : driver_(platform::HeadlessDriver::Settings{540, 960, false}) {
        platform::Log::SetEcho(false);
        platform::Prefs::Use(nullptr);
        platform::Random::Shared().Seed(7);
        vellix::TutorialGUI::showOnFirstRun = false;
        platform::EngineSetup setup;
        setup.buildScene = &vellix::GameScene::Build;
        if (bot) {
            setup.addInputSources = [](platform::Engine& engine) { engine.AddModule(std::make_unique<vellix::Bot>()); };
        }
        setup.addSimulation = [](platform::Engine& engine) {
            engine.AddModule(std::make_unique<platform::PhysicsModule>());
            engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
        };
        driver_.Start(setup);
        if (bot) vellix::VellixGameManager::instance->StartGame();
        const std::size_t heapBefore = HeapInUse();
        const int contactsBefore = World().GetContactCount();
        int mostContacts = contactsBefore;
        // Space pressed once per extra batch of 50, each when the last batch is built (a batch
        // takes about 1.5 s), so that new balls do not spawn inside each other; then the
        // overflow falls into the tray.
        for (int spawned = 50; spawned < balls; spawned += 50) {
            platform::Input::QueueKeyDown(platform::Key::Space);
            platform::Input::QueueKeyUp(platform::Key::Space);
            mostContacts = std::max(mostContacts, RunFrames(1.6));
        }
        mostContacts = std::max(mostContacts, RunFrames(10.0));
        // Box2D keeps the blocks of ended contacts for the next ones and never hands them back,
        // so its contacts hold the blocks of the most there ever were at once.
        const int contacts = mostContacts - contactsBefore;
        const double heapGrowth = static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore);
        extraBalls_ = std::max(0, (balls - 1) / 50 * 50);
        if (extraBalls_ > 0) bytesPerBall_ = (heapGrowth - contacts * ContactBytes()) / extraBalls_;
        if (!bot) vellix::VellixGameManager::instance->StartGame();
        driver_.RunSeconds(1.0);
    }

    platform::Engine& Engine() { return driver_.GetEngine(); }
    b2World& World() { return platform::PhysicsModule::Current()->World(); }
    int Count(b2BodyType type) {
        int count = 0;
        for (b2Body* body = World().GetBodyList(); body; body = body->GetNext()) {
            if (body->GetType() == type) ++count;
        }
        return count;
    }
    /// Heap bytes per spawned ball beyond the starting batch, less Box2D's contacts.
    double BytesPerBall() const { return bytesPerBall_; }
    int LiveBalls() {
        vellix::BallsManager* manager = vellix::BallsManager::instance.Get();
        return manager ? static_cast<int>(manager->ballsList.size()) : 0;
    }

private:
    /// Runs that many seconds of frames; the most contacts the world had after one of them.
    int RunFrames(double seconds) {
        int most = 0;
        for (double run = 0.0; run < seconds; run += kStep) {
            driver_.RunFrames(1);
            most = std::max(most, World().GetContactCount());
        }
        return most;
    }
    /// The system heap in use, less the scene pool's free blocks (which the pool keeps, and the
    /// next balls reuse).
    static std::size_t HeapInUse() {
        const platform::BlockPool& pool = platform::BlockPool::Objects();
        const std::size_t poolChunks = pool.ChunkCount() * platform::BlockPool::kChunkBytes;
        return mallinfo2().uordblks - poolChunks + pool.BytesInUse();
    }
    /// What Box2D's block allocator hands out for one contact (its smallest block that fits).
    static double ContactBytes() {
        for (int block : {16, 32, 64, 96, 128, 160, 192, 224, 256, 320, 384, 448, 512, 640}) {
            if (static_cast<std::size_t>(block) >= sizeof(b2Contact)) return block;
        }
        return sizeof(b2Contact);
    }

    platform::HeadlessDriver driver_;
    int extraBalls_ = 0;
    double bytesPerBall_ = 0.0;
};

bool IsBallShape(const b2Body& body) {
    const b2Fixture* fixture = body.GetFixtureList();
    return fixture && !fixture->GetNext() && fixture->GetType() == b2Shape::e_circle && !fixture->IsSensor();
}

/// A copy of shape scaled by `scale` (lengths only).
std::unique_ptr<b2Shape> ScaledShape(const b2Shape& shape, float scale) {
    switch (shape.GetType()) {
        case b2Shape::e_circle: {
            auto circle = std::make_unique<b2CircleShape>(static_cast<const b2CircleShape&>(shape));
            circle->m_radius *= scale;
            circle->m_p *= scale;
            return circle;
        }
        case b2Shape::e_edge: {
            auto edge = std::make_unique<b2EdgeShape>(static_cast<const b2EdgeShape&>(shape));
            edge->m_vertex0 *= scale;
            edge->m_vertex1 *= scale;
            edge->m_vertex2 *= scale;
            edge->m_vertex3 *= scale;
            edge->m_radius *= scale;
            return edge;
        }
        case b2Shape::e_polygon: {
            const auto& polygon = static_cast<const b2PolygonShape&>(shape);
            std::vector<b2Vec2> points(polygon.m_vertices, polygon.m_vertices + polygon.m_count);
            for (b2Vec2& point : points) point *= scale;
            auto made = std::make_unique<b2PolygonShape>();
            made->Set(points.data(), static_cast<int32>(points.size()));
            made->m_radius = polygon.m_radius * scale;
            return made;
        }
        case b2Shape::e_chain: {
            const auto& chain = static_cast<const b2ChainShape&>(shape);
            std::vector<b2Vec2> points(chain.m_vertices, chain.m_vertices + chain.m_count);
            for (b2Vec2& point : points) point *= scale;
            auto made = std::make_unique<b2ChainShape>();
            made->CreateChain(points.data(), static_cast<int32>(points.size()), scale * chain.m_prevVertex,
                              scale * chain.m_nextVertex);
            return made;
        }
        default:
            return nullptr;
    }
}

/// How a copy differs from the game's world.
struct CopyStyle {
    float scale = 1.0f;          ///< copy length per game physics length
    bool wakePile = false;       ///< balls the game made static become dynamic again
    bool continuousAlways = false;
};

/// A fresh Box2D world holding copies of every body and fixture of `source`.
std::unique_ptr<b2World> CopyWorld(b2World& source, b2ContactFilter& filter, const CopyStyle& style) {
    const float scale = style.scale;
    auto copy = std::make_unique<b2World>(scale * source.GetGravity());
    copy->SetContactFilter(&filter);
    copy->SetAllowSleeping(source.GetAllowSleeping());
    copy->SetContinuousPhysics(style.continuousAlways || source.GetContinuousPhysics());
    for (b2Body* body = source.GetBodyList(); body; body = body->GetNext()) {
        const bool woken = style.wakePile && body->GetType() == b2_staticBody && IsBallShape(*body);
        b2BodyDef definition;
        definition.type = woken ? b2_dynamicBody : body->GetType();
        definition.position = scale * body->GetPosition();
        definition.angle = body->GetAngle();
        definition.linearVelocity = scale * body->GetLinearVelocity();
        definition.angularVelocity = body->GetAngularVelocity();
        definition.linearDamping = body->GetLinearDamping();
        definition.angularDamping = woken ? kBallAngularDamping : body->GetAngularDamping();
        definition.gravityScale = body->GetGravityScale();
        definition.bullet = body->IsBullet();
        definition.awake = woken || body->IsAwake();
        definition.enabled = body->IsEnabled();
        definition.fixedRotation = body->IsFixedRotation();
        b2Body* made = copy->CreateBody(&definition);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            std::unique_ptr<b2Shape> shape = ScaledShape(*fixture->GetShape(), scale);
            if (!shape) continue;
            b2FixtureDef fixtureDefinition;
            fixtureDefinition.shape = shape.get();
            fixtureDefinition.friction = fixture->GetFriction();
            fixtureDefinition.restitution = fixture->GetRestitution();
            fixtureDefinition.density = woken ? 1.0f : fixture->GetDensity();
            fixtureDefinition.isSensor = fixture->IsSensor();
            fixtureDefinition.filter = fixture->GetFilterData();
            made->CreateFixture(&fixtureDefinition);
        }
        if (definition.type == b2_staticBody) continue;
        b2MassData mass;
        body->GetMassData(&mass);
        if (woken) {
            made->GetMassData(&mass);
            const float ratio = kBallMass / std::max(mass.mass, 1e-6f);
            mass.mass = kBallMass;
            mass.I *= ratio;
        } else {
            mass.center *= scale;
            mass.I *= scale * scale;
        }
        made->SetMassData(&mass);
    }
    return copy;
}

/// Per-frame times of the game frame and of the two raw copies, seconds.
struct FrameSamples {
    std::vector<double> game, raw, defaults;
    std::vector<double> gameContacts, rawContacts, gameTouching, rawTouching;
    std::vector<double> gameCalm, rawCalm;  ///< frames whose step ran without continuous collision
    double Median(std::vector<double> values) const {
        if (values.empty()) return 0.0;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }
};

int Touching(b2World& world) {
    int count = 0;
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) count += contact->IsTouching();
    return count;
}

/// One game per ball count, shared by the three benchmarks of that count, so that they report
/// the same frames.
struct Session {
    std::unique_ptr<GameWithBalls> game;
    FrameSamples samples;
    int dynamicBodies = 0, staticBodies = 0, liveBalls = 0;
};

std::map<int, Session>& Sessions() {
    static std::map<int, Session> sessions;
    return sessions;
}

Session& SessionFor(int balls) {
    auto& sessions = Sessions();
    // Only one game at a time: the engine is a single running instance.
    for (auto it = sessions.begin(); it != sessions.end();) {
        if (it->first != balls) it = sessions.erase(it);
        else ++it;
    }
    Session& session = sessions[balls];
    if (!session.game) session.game = std::make_unique<GameWithBalls>(balls, false);
    return session;
}

void RunComparedFrames(Session& session) {
    GameWithBalls& game = *session.game;
    const platform::PhysicsSettings& settings = platform::PhysicsModule::Current()->Settings();
    platform::LayerContactFilter filter;
    const float toDefaultUnits = 1.0f / settings.physicsUnitsPerWorldUnit;
    std::unique_ptr<b2World> raw, defaults;
    FrameSamples& samples = session.samples;
    samples = {};
    for (int frame = 0; frame < kFramesPerRun; ++frame) {
        if (frame % kRecopyEvery == 0) {
            raw = CopyWorld(game.World(), filter, {});
            defaults = CopyWorld(game.World(), filter, {toDefaultUnits, true, true});
        }
        const Clock::time_point start = Clock::now();
        game.Engine().RunFrame(kStep);
        const Clock::time_point gameDone = Clock::now();
        raw->SetContinuousPhysics(game.World().GetContinuousPhysics());
        const Clock::time_point rawStart = Clock::now();
        raw->Step(kStep, settings.velocityIterations, settings.positionIterations);
        const Clock::time_point rawDone = Clock::now();
        defaults->Step(kStep, 8, 3);
        const Clock::time_point defaultsDone = Clock::now();
        samples.game.push_back(Seconds(start, gameDone));
        samples.raw.push_back(Seconds(rawStart, rawDone));
        samples.defaults.push_back(Seconds(rawDone, defaultsDone));
        if (!raw->GetContinuousPhysics()) {
            samples.gameCalm.push_back(samples.game.back());
            samples.rawCalm.push_back(samples.raw.back());
        }
        samples.gameContacts.push_back(game.World().GetContactCount());
        samples.rawContacts.push_back(raw->GetContactCount());
        samples.gameTouching.push_back(Touching(game.World()));
        samples.rawTouching.push_back(Touching(*raw));
    }
    session.dynamicBodies = game.Count(b2_dynamicBody);
    session.staticBodies = game.Count(b2_staticBody);
    session.liveBalls = game.LiveBalls();
}

void Report(benchmark::State& state, const std::vector<double>& times, const Session& session) {
    std::size_t frame = 0;
    for (auto _ : state) state.SetIterationTime(times[frame++ % times.size()]);
    state.counters["medianMs"] = 1e3 * session.samples.Median(times);
    state.counters["dynamic"] = session.dynamicBodies;
    state.counters["static"] = session.staticBodies;
    state.counters["live"] = session.liveBalls;
}

void GameFrame(benchmark::State& state, int balls) {
    Session& session = SessionFor(balls);
    RunComparedFrames(session);
    Report(state, session.samples.game, session);
    const FrameSamples& samples = session.samples;
    const double game = samples.Median(samples.game);
    state.counters["vsRaw"] = game / std::max(samples.Median(samples.raw), 1e-12);
    state.counters["contactsGame"] = samples.Median(samples.gameContacts);
    state.counters["contactsRaw"] = samples.Median(samples.rawContacts);
    state.counters["touchGame"] = samples.Median(samples.gameTouching);
    state.counters["touchRaw"] = samples.Median(samples.rawTouching);
    if (session.game->BytesPerBall() > 0.0) state.counters["bytesPerBall"] = session.game->BytesPerBall();
    state.counters["slowFrames"] = static_cast<double>(std::count_if(
        samples.game.begin(), samples.game.end(), [&](double t) { return t > 4.0 * game; }));
    state.counters["calmFrames"] = static_cast<double>(samples.gameCalm.size());
    state.counters["vsRawCalm"] = samples.Median(samples.gameCalm) / std::max(samples.Median(samples.rawCalm), 1e-12);
    state.counters["vsDefaults"] = game / std::max(samples.Median(samples.defaults), 1e-12);
}

void RawPhysics(benchmark::State& state, int balls) {
    Session& session = SessionFor(balls);
    if (session.samples.game.empty()) RunComparedFrames(session);
    Report(state, session.samples.raw, session);
}

void RawDefaults(benchmark::State& state, int balls) {
    Session& session = SessionFor(balls);
    if (session.samples.game.empty()) RunComparedFrames(session);
    Report(state, session.samples.defaults, session);
}

/// The frame that applies "play again" on the 4,000-ball scene of the benchmarks above: every
/// ball and its objects destroyed and the scene built again.
void SceneReload(benchmark::State& state, int balls) {
    Session& session = SessionFor(balls);
    GameWithBalls& game = *session.game;
    const int objects = static_cast<int>(game.Engine().ActiveScene().ObjectCount());
    for (auto _ : state) {
        game.Engine().RequestSceneReload();
        const Clock::time_point start = Clock::now();
        game.Engine().RunFrame(kStep);
        state.SetIterationTime(Seconds(start, Clock::now()));
    }
    state.counters["objectsBefore"] = objects;
    Sessions().clear();  // the balls are gone: the next user builds afresh
}

/// The bot playing a run with N balls spawned: game seconds per wall second over 10 s of play.
void BotSpeed(benchmark::State& state, int balls) {
    Sessions().clear();
    GameWithBalls game(balls, true);
    const int liveAtStart = game.LiveBalls();
    double wall = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        game.Engine().RunFrame(kStep);
        const double seconds = Seconds(start, Clock::now());
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["realTimeX"] = static_cast<double>(state.iterations()) * kStep / std::max(wall, 1e-12);
    state.counters["liveAtStart"] = liveAtStart;
    state.counters["liveAtEnd"] = game.LiveBalls();
}

void ComparedSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->Iterations(kFramesPerRun)->UseManualTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int balls : {50, 500, 2000, 4000}) {
        const std::string size = "/" + std::to_string(balls);
        ComparedSizes(benchmark::RegisterBenchmark(("GameFrame" + size).c_str(), GameFrame, balls));
        ComparedSizes(benchmark::RegisterBenchmark(("RawPhysics" + size).c_str(), RawPhysics, balls));
        ComparedSizes(benchmark::RegisterBenchmark(("RawDefaults" + size).c_str(), RawDefaults, balls));
    }
    benchmark::RegisterBenchmark("SceneReload/4000", SceneReload, 4000)
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    for (int balls : {50, 500, 2000}) {
        benchmark::RegisterBenchmark(("BotSpeed/" + std::to_string(balls)).c_str(), BotSpeed, balls)
            ->Iterations(kFramesPerRun)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
