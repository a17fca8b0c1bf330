// A whole game frame (behaviours, routines and physics; no drawing) with N balls in the scene,
// beside a raw Box2D step of the same bodies, so the cost the game adds over its physics shows.
//
// The scene is the real game scene in a run: extra balls are spawned the way the Space shortcut
// does (batches of 50 at the spawn point); those that do not fit the hopper fall through the field
// and pile up dead in the tray, as they do in play.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "app/EngineSetup.h"
#include "app/HeadlessDriver.h"
#include "game/balls/BallsManager.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/scene/GameScene.h"
#include "game/screens/TutorialGUI.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

/// The game scene, headless and undrawn, with about `balls` balls spawned and settled.
class GameWithBalls {
public:
    explicit GameWithBalls(int balls) : driver_(vellix::HeadlessDriver::Settings{540, 960, false}) {
        platform::Log::SetEcho(false);
        platform::Prefs::Use(nullptr);
        platform::Random::Shared().Seed(7);
        vellix::TutorialGUI::showOnFirstRun = false;
        vellix::EngineSetup setup;
        setup.buildScene = &vellix::GameScene::Build;
        setup.addSimulation = [](platform::Engine& engine) {
            engine.AddModule(std::make_unique<platform::PhysicsModule>());
            engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
        };
        driver_.Start(setup);
        // Space pressed once per extra batch of 50, each when the last batch is built (a batch
        // takes about 1.5 s), so that new balls do not spawn inside each other.
        for (int spawned = 50; spawned < balls; spawned += 50) {
            platform::Input::QueueKeyDown(platform::Key::Space);
            platform::Input::QueueKeyUp(platform::Key::Space);
            driver_.RunSeconds(1.6);
        }
        driver_.RunSeconds(10.0);  // the overflow has fallen into the tray
        vellix::VellixGameManager::instance->StartGame();
        driver_.RunSeconds(1.0);
    }

    platform::Engine& Engine() { return driver_.GetEngine(); }
    b2World& World() { return platform::PhysicsModule::Current()->World(); }
    int BallCount() {
        int count = 0;
        for (b2Body* body = World().GetBodyList(); body; body = body->GetNext()) {
            if (body->GetType() == b2_dynamicBody) ++count;
        }
        return count;
    }

private:
    vellix::HeadlessDriver driver_;
};

/// A fresh Box2D world holding copies of every body and fixture of `source`, same settings.
std::unique_ptr<b2World> CopyWorld(b2World& source) {
    auto copy = std::make_unique<b2World>(source.GetGravity());
    copy->SetAllowSleeping(source.GetAllowSleeping());
    copy->SetContinuousPhysics(source.GetContinuousPhysics());
    for (b2Body* body = source.GetBodyList(); body; body = body->GetNext()) {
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
            b2FixtureDef fixtureDefinition;
            fixtureDefinition.shape = fixture->GetShape();
            fixtureDefinition.friction = fixture->GetFriction();
            fixtureDefinition.restitution = fixture->GetRestitution();
            fixtureDefinition.density = fixture->GetDensity();
            fixtureDefinition.isSensor = fixture->IsSensor();
            fixtureDefinition.filter = fixture->GetFilterData();
            made->CreateFixture(&fixtureDefinition);
        }
        b2MassData mass;
        body->GetMassData(&mass);
        made->SetMassData(&mass);
    }
    return copy;
}

void GameFrame(benchmark::State& state) {
    GameWithBalls game(static_cast<int>(state.range(0)));
    for (auto _ : state) game.Engine().RunFrame(kStep);
    state.counters["bodies"] = game.BallCount();
}

void RawPhysics(benchmark::State& state) {
    GameWithBalls game(static_cast<int>(state.range(0)));
    const platform::PhysicsSettings& settings = platform::PhysicsModule::Current()->Settings();
    std::unique_ptr<b2World> raw = CopyWorld(game.World());
    for (auto _ : state) raw->Step(kStep, settings.velocityIterations, settings.positionIterations);
    state.counters["bodies"] = game.BallCount();
}

}  // namespace

// A fixed 10 s of game time per repetition: the run is then still in progress at every size (an
// unattended run is over after about a minute, and an open-ended count would time an empty field).
BENCHMARK(GameFrame)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(600)
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(RawPhysics)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(600)
    ->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
