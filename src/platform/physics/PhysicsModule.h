#pragma once

#include <memory>

#include "platform/core/Vec2.h"
#include "platform/engine/EngineModule.h"

class b2World;

namespace platform {

/// Settings of the physics world.
struct PhysicsSettings {
    Vec2 gravity{0.0f, -9.81f};        ///< world units / s²
    float fixedStep = 1.0f / 60.0f;    ///< seconds of scaled time per step
    int velocityIterations = 8;
    int positionIterations = 3;
    int maxStepsPerFrame = 8;          ///< keeps a slow frame from spiralling
};

/// The 2D physics world of the running engine, over Box2D. At frame step 3 it runs fixed steps
/// of scaled time from an accumulator (none while the time scale is 0); after each step it
/// delivers the buffered collision-begin and trigger-begin events to the behaviours on the
/// collider's object and on its body's object. Nothing changes the Box2D world inside a Box2D
/// callback.
class PhysicsModule : public EngineModule {
public:
    explicit PhysicsModule(PhysicsSettings settings = {});
    ~PhysicsModule() override;

    /// The physics of the running engine, or null when it has none.
    static PhysicsModule* Current();

    const PhysicsSettings& Settings() const { return settings_; }
    void SetGravity(Vec2 gravity);
    void SetIterations(int velocityIterations, int positionIterations);
    /// Steps run so far.
    long long StepCount() const { return stepCount_; }
    /// Runs one fixed step now and delivers its events (tests, benchmarks).
    void StepOnce();

    /// The Box2D world. Engine use only.
    b2World& World();

    void Simulate(Engine& engine, float scaledDelta) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    PhysicsSettings settings_;
    double accumulator_ = 0.0;
    long long stepCount_ = 0;
};

}  // namespace platform
