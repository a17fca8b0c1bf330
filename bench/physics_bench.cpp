// The cost of a settled pile of small balls: through the engine's physics ("Ours") and through
// Box2D directly with the same bodies and settings ("Raw"), plus Box2D with its own defaults and a
// few single-lever variants, so that each setting's gain shows.
//
// Ours and Raw build the same Box2D world in the same order with the same float values (the balls'
// scales are powers of two), so both simulate the very same pile; the "checksum" counter shows it.
// Each benchmark settles its pile once (6 s of steps) and then times single steps; "median_ms" is
// the median step of a run. Run with --benchmark_repetitions=5 for medians across runs; the
// machine's load moves whole runs, so trust OursVersusRaw's "ratio" for the wrapper's overhead.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/RigidBody2D.h"

namespace {

using platform::ContinuousCollision;

constexpr float kBallRadius = 0.08f;
constexpr float kBallMass = 10.0f;
constexpr float kAngularDrag = 2.0f;
constexpr float kTrayWidth = 5.6f;  // inside, between the walls
constexpr float kWallThickness = 0.5f;
constexpr float kWallHeight = 16.0f;
constexpr float kSpacing = 0.18f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSettleSteps = 360;
constexpr float kFriction = 0.4f;  // the engine's default material

struct Box {
    platform::Vec2 center;
    platform::Vec2 size;
};

// Floor and two walls of the tray, centred on x = 0 with the floor's top at y = 0.
const Box kTray[] = {
    {{0.0f, -kWallThickness * 0.5f}, {kTrayWidth + 2.0f * kWallThickness, kWallThickness}},
    {{-(kTrayWidth + kWallThickness) * 0.5f, kWallHeight * 0.5f}, {kWallThickness, kWallHeight}},
    {{(kTrayWidth + kWallThickness) * 0.5f, kWallHeight * 0.5f}, {kWallThickness, kWallHeight}},
};

/// Where the balls start: rows above the floor, a little jitter so that they do not stack.
std::vector<platform::Vec2> StartPositions(int count) {
    std::vector<platform::Vec2> positions;
    const int columns = static_cast<int>((kTrayWidth - 2.0f * kBallRadius) / kSpacing);
    std::uint32_t seed = 12345u;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float jitter = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.02f;
        const int row = i / columns;
        const int column = i % columns;
        positions.push_back({-kTrayWidth * 0.5f + kBallRadius + 0.01f + kSpacing * static_cast<float>(column) + jitter,
                             kBallRadius + 0.02f + kSpacing * static_cast<float>(row)});
    }
    return positions;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double Milliseconds(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

/// Reports the median step and the pile's state.
void Report(benchmark::State& state, b2World& world, const std::vector<double>& stepMilliseconds) {
    int awake = 0;
    double checksum = 0.0;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_dynamicBody) continue;
        awake += body->IsAwake() ? 1 : 0;
        checksum += body->GetPosition().x + body->GetPosition().y;
    }
    state.counters["median_ms"] = Median(stepMilliseconds);
    state.counters["contacts"] = world.GetContactCount();
    state.counters["awake"] = awake;
    state.counters["checksum"] = checksum;
}

// --- Raw Box2D -------------------------------------------------------------------------------

struct RawSettings {
    float unitsPerWorldUnit;
    int velocityIterations;
    int positionIterations;
    ContinuousCollision continuous;
};

/// The pile built straight on Box2D, in the order the engine builds it: ball bodies first (as
/// their RigidBody2D components are added), then at the first step the tray's static bodies and
/// the balls' fixtures.
class RawPile {
public:
    RawPile(const RawPile&) = delete;
    RawPile& operator=(const RawPile&) = delete;
    RawPile(int count, RawSettings settings)
        : settings_(settings), world_(b2Vec2(0.0f, -9.81f * settings.unitsPerWorldUnit)) {
        const float units = settings.unitsPerWorldUnit;
        for (platform::Vec2 position : StartPositions(count)) {
            b2BodyDef definition;
            definition.type = b2_dynamicBody;
            definition.position.Set(position.x * units, position.y * units);
            definition.angularDamping = kAngularDrag;
            b2Body* body = world_.CreateBody(&definition);
            b2MassData mass{kBallMass, b2Vec2_zero, 0.0f};
            body->SetMassData(&mass);
            balls_.push_back(body);
        }
        for (const Box& box : kTray) AddStaticBox(box);
        for (b2Body* ball : balls_) AddBallFixture(*ball);
    }

    void Step() {
        world_.SetContinuousPhysics(continuousNext_);
        world_.Step(kStep, settings_.velocityIterations, settings_.positionIterations);
        // The same test the engine makes: continuous collision only after a step in which a ball
        // moved more than half its radius.
        const float allowed = 0.5f * kBallRadius * settings_.unitsPerWorldUnit;
        bool fast = false;
        for (b2Body* ball : balls_) {
            if (!ball->IsAwake()) continue;
            if (ball->GetLinearVelocity().LengthSquared() * kStep * kStep > allowed * allowed) {
                fast = true;
                break;
            }
        }
        continuousNext_ = settings_.continuous == ContinuousCollision::Always ||
                          (settings_.continuous == ContinuousCollision::WhenFast && fast);
    }

    b2World& World() { return world_; }

private:
    // Like a BoxCollider2D with an offset on the tray object at the origin: a static body there
    // and the box's corners around the offset.
    void AddStaticBox(const Box& box) {
        const float units = settings_.unitsPerWorldUnit;
        b2BodyDef definition;
        b2Body* body = world_.CreateBody(&definition);
        const platform::Vec2 half = box.size * 0.5f;
        const platform::Vec2 corners[] = {
            box.center + platform::Vec2{-half.x, -half.y}, box.center + platform::Vec2{half.x, -half.y},
            box.center + platform::Vec2{half.x, half.y}, box.center + platform::Vec2{-half.x, half.y}};
        b2Vec2 scaled[4];
        for (int i = 0; i < 4; ++i) scaled[i].Set(corners[i].x * units, corners[i].y * units);
        b2PolygonShape shape;
        shape.Set(scaled, 4);
        AddFixture(*body, shape);
    }

    void AddBallFixture(b2Body& ball) {
        b2CircleShape circle;
        circle.m_radius = kBallRadius * settings_.unitsPerWorldUnit;
        AddFixture(ball, circle);
        // Mass kept at 10 whatever the area, as the engine does.
        ball.ResetMassData();
        b2MassData mass;
        ball.GetMassData(&mass);
        mass.I *= kBallMass / mass.mass;
        mass.mass = kBallMass;
        ball.SetMassData(&mass);
    }

    void AddFixture(b2Body& body, const b2Shape& shape) {
        b2FixtureDef definition;
        definition.shape = &shape;
        definition.density = 1.0f;
        definition.friction = kFriction;
        definition.restitutionThreshold = 1.0f * settings_.unitsPerWorldUnit;
        body.CreateFixture(&definition);
    }

    RawSettings settings_;
    b2World world_;
    std::vector<b2Body*> balls_;
    bool continuousNext_ = settings_.continuous == ContinuousCollision::Always;
};

// --- Ours ------------------------------------------------------------------------------------

/// The pile as the game builds balls: the body on a root object, the collider on a scaled child
/// added before the body. Scales are powers of two so that the world radius is exactly 0.08.
void BuildOurPile(platform::Scene& scene, int count) {
    platform::SceneObject* tray = scene.CreateObject("Tray");
    for (const Box& box : kTray) {
        auto* wall = tray->AddComponent<platform::BoxCollider2D>();
        wall->SetOffset(box.center);
        wall->SetSize(box.size);
    }
    for (platform::Vec2 position : StartPositions(count)) {
        platform::SceneObject* ball = scene.CreateObject("Ball");
        ball->SetPosition({position.x, position.y, 0.0f});
        ball->SetLocalScale({0.5f, 0.5f, 0.5f});
        platform::SceneObject* graphics = scene.CreateObject("BallGraphics", ball);
        graphics->SetLocalScale({0.125f, 0.125f, 0.125f});
        graphics->AddComponent<platform::CircleCollider2D>()->SetRadius(kBallRadius / 0.0625f);
        auto* body = ball->AddComponent<platform::RigidBody2D>();
        body->SetMass(kBallMass);
        body->SetAngularDrag(kAngularDrag);
    }
}

/// An engine with the physics module and the pile in its scene.
struct OurPile {
    explicit OurPile(int count) : physics(engine.AddModule(std::make_unique<platform::PhysicsModule>())) {
        BuildOurPile(engine.ActiveScene(), count);
    }
    void Step() { engine.RunFrame(kStep); }
    b2World& World() { return physics->World(); }

    platform::Engine engine;
    platform::PhysicsModule* physics;
};

// --- Settled piles -----------------------------------------------------------------------------

/// Google Benchmark runs a benchmark several times while it picks the iteration count: the pile
/// is built and settled once and kept for those runs. Only one pile lives at a time (engines
/// nest), so asking for another one frees the previous one first.
struct KeptPile {
    std::shared_ptr<void> pile;
    std::string key;
};

KeptPile& Kept() {
    static KeptPile kept;
    return kept;
}

template <typename Pile, typename... Args>
Pile& SettledPile(const std::string& key, Args... args) {
    std::shared_ptr<void>& current = Kept().pile;
    std::string& currentKey = Kept().key;
    if (currentKey != key || !current) {
        current.reset();
        auto pile = std::make_shared<Pile>(args...);
        for (int i = 0; i < kSettleSteps; ++i) pile->Step();
        current = pile;
        currentKey = key;
    }
    return *static_cast<Pile*>(current.get());
}

/// Both piles, stepped in turn.
struct SideBySide {
    explicit SideBySide(int count) : ours(count), raw(count, {2.0f, 8, 3, ContinuousCollision::WhenFast}) {}
    void Step() {
        ours.Step();
        raw.Step();
    }
    OurPile ours;
    RawPile raw;
};

std::string Key(const char* name, benchmark::State& state) {
    return std::string(name) + "/" + std::to_string(state.range(0));
}

void RunRaw(benchmark::State& state, const char* name, RawSettings settings) {
    RawPile& pile = SettledPile<RawPile>(Key(name, state), static_cast<int>(state.range(0)), settings);
    std::vector<double> steps;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pile.Step();
        steps.push_back(Milliseconds(start, std::chrono::steady_clock::now()));
    }
    Report(state, pile.World(), steps);
}

void PhysicsPile_Ours(benchmark::State& state) {
    OurPile& pile = SettledPile<OurPile>(Key("Ours", state), static_cast<int>(state.range(0)));
    const long long continuousBefore = pile.physics->ContinuousStepCount();
    std::vector<double> steps;
    // The wrapper's own share, measured in the same frames: the frame's time less the time Box2D
    // reports for its step, so that the machine's load cancels out.
    std::vector<double> outsideStep;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pile.Step();
        steps.push_back(Milliseconds(start, std::chrono::steady_clock::now()));
        outsideStep.push_back(steps.back() - pile.World().GetProfile().step);
    }
    Report(state, pile.World(), steps);
    state.counters["wrapper_ms"] = Median(outsideStep);
    state.counters["continuous_steps"] = static_cast<double>(pile.physics->ContinuousStepCount() - continuousBefore);
}

// Ours and Raw side by side, stepped in turn within one run, so that the machine's load falls on
// both alike: the fairest ratio. One iteration is one step of each.
void PhysicsPile_OursVersusRaw(benchmark::State& state) {
    SideBySide& piles = SettledPile<SideBySide>(Key("OursVersusRaw", state), static_cast<int>(state.range(0)));
    std::vector<double> ours;
    std::vector<double> raw;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        piles.ours.Step();
        const auto middle = std::chrono::steady_clock::now();
        piles.raw.Step();
        ours.push_back(Milliseconds(start, middle));
        raw.push_back(Milliseconds(middle, std::chrono::steady_clock::now()));
    }
    state.counters["ours_median_ms"] = Median(ours);
    state.counters["raw_median_ms"] = Median(raw);
    state.counters["ratio"] = Median(ours) / Median(raw);
}

// The engine's defaults: 2 physics units per world unit, 8/3 iterations, continuous when fast.
void PhysicsPile_Raw(benchmark::State& state) { RunRaw(state, "Raw", {2.0f, 8, 3, ContinuousCollision::WhenFast}); }
// Box2D as it comes: 1 unit per world unit, continuous collision every step.
void PhysicsPile_RawDefault(benchmark::State& state) {
    RunRaw(state, "RawDefault", {1.0f, 8, 3, ContinuousCollision::Always});
}
// One lever at a time away from the engine's defaults, for the record. ContinuousAlways is also
// what the pile costs in play, while some ball flies fast enough to need time of impact.
void PhysicsPile_RawScale1(benchmark::State& state) {
    RunRaw(state, "RawScale1", {1.0f, 8, 3, ContinuousCollision::WhenFast});
}
void PhysicsPile_RawScale4(benchmark::State& state) {
    RunRaw(state, "RawScale4", {4.0f, 8, 3, ContinuousCollision::WhenFast});
}
void PhysicsPile_RawContinuousAlways(benchmark::State& state) {
    RunRaw(state, "RawContinuousAlways", {2.0f, 8, 3, ContinuousCollision::Always});
}
void PhysicsPile_RawIterations6x2(benchmark::State& state) {
    RunRaw(state, "RawIterations6x2", {2.0f, 6, 2, ContinuousCollision::WhenFast});
}

void PileSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(50)->Arg(500)->Arg(1500)->Arg(2000)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(PhysicsPile_Ours)->Apply(PileSizes);
BENCHMARK(PhysicsPile_Raw)->Apply(PileSizes);
BENCHMARK(PhysicsPile_OursVersusRaw)->Apply(PileSizes);
BENCHMARK(PhysicsPile_RawDefault)->Apply(PileSizes);
BENCHMARK(PhysicsPile_RawScale1)->Apply(PileSizes);
BENCHMARK(PhysicsPile_RawScale4)->Apply(PileSizes);
BENCHMARK(PhysicsPile_RawContinuousAlways)->Apply(PileSizes);
BENCHMARK(PhysicsPile_RawIterations6x2)->Apply(PileSizes);

BENCHMARK_MAIN();
