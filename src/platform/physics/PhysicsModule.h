#pragma once

#include <functional>
#include <memory>

#include "platform/core/Vec2.h"
#include "platform/engine/EngineModule.h"

class b2Body;
class b2World;

namespace platform {

class Collider2D;
class RigidBody2D;
class PhysicsUnits;

/// When the world runs Box2D's continuous collision (time of impact against static and kinematic
/// shapes, and for bullets against everything).
enum class ContinuousCollision {
    Always,    ///< every step (Box2D's default)
    WhenFast,  ///< only in steps where some body could pass through a shape it collides with
    Never,
};

/// Settings of the physics world. The defaults are what the game runs with, chosen on a settled
/// pile of balls of radius 0.08 (mass 10, angular drag 2) in a 5.6-unit tray, bench/physics_bench.cpp,
/// median ms per step on the shared 15-core development machine; the load moved whole runs, so
/// each cell is the range over several runs (comparisons were also made side by side in one run):
///
///   | balls | Box2D as it comes | these defaults | these, continuous every step |
///   | 50    | 0.004             | 0.0015         | 0.003                        |
///   | 500   | 0.97–0.98         | 0.60–0.75      | 0.59–0.79                    |
///   | 1,500 | 5.8–7.0           | 3.4–4.4        | 4.0–5.4                      |
///   | 2,000 | 9.1–13.9          | 4.9–7.8        | 16–17                        |
///
/// "Box2D as it comes" is 1 physics unit per world unit with continuous collision on; "continuous
/// every step" is these defaults with time of impact forced on, which is what a pile costs while
/// some ball flies fast (the game stops colliding dead balls after the 1,500th, so 1,500 is its
/// worst pile). The wrapper itself adds 1–3 % (0.1 ms at 2,000 balls). A pile of more than a few
/// dozen balls is one island that never rests long enough for Box2D to put it to sleep, whatever
/// the settings; Box2D's sleep speeds are compiled into it.
struct PhysicsSettings {
    Vec2 gravity{0.0f, -9.81f};      ///< world units / s²
    float fixedStep = 1.0f / 60.0f;  ///< seconds of scaled time per step
    /// Solver passes per step. 6/2 saves about 10 % on a settled pile but leaves its bottom 40 %
    /// deeper in penetration and costs more with continuous collision on: not worth it.
    int velocityIterations = 8;
    int positionIterations = 3;
    int maxStepsPerFrame = 8;  ///< keeps a slow frame from spiralling
    /// Physics units per world unit. Box2D's contact margin (0.1), slop (0.005) and sleep speeds
    /// are fixed lengths compiled into it; at 2 a 0.16-unit ball is 0.32 physics units across, so
    /// the margin no longer dwarfs it and a pile holds half the contact pairs (14k instead of 30k
    /// at 2,000 balls). 4 halves them again and is cheaper still at rest, but costs more than 2 with
    /// continuous collision on (deeper penetration in slop terms means more time-of-impact events)
    /// and lowers Box2D's speed limit (2 physics units per step) to 30 world units/s; at 2 it is
    /// 60 world units/s, far above any ball's speed.
    float physicsUnitsPerWorldUnit = 2.0f;
    /// Time of impact only where tunnelling is possible: in steps in which some awake body may
    /// move more than 0.9 × (its own half-thickness + that of the thinnest shape it collides with),
    /// judged once the step's colliders are built, from the motion the step starts with plus a
    /// step of gravity, the swing of turning shapes, and what contacts give bodies during the step
    /// (see TunnellingJudge). Slower bodies cannot reach the middle of anything in one step, so play
    /// is unchanged while a pile pays nothing for it. In those steps, touching pairs too slow to pass
    /// through each other are left out of it.
    ContinuousCollision continuous = ContinuousCollision::WhenFast;
    bool allowSleeping = true;
    static constexpr int kDefaultSideWorldBodies = 128;
    /// Most field-only bodies in one side world (see PhysicsModule); 0 keeps every body in the
    /// first world (benchmarks compare the two designs with it).
    int sideWorldBodies = kDefaultSideWorldBodies;
};

/// The 2D physics world of the running engine, over Box2D. At frame step 3 it runs fixed steps
/// of scaled time from an accumulator (none while the time scale is 0); after each step it
/// delivers the buffered collision-begin and trigger-begin events to the behaviours on the
/// collider's object and on its body's object. Nothing changes the Box2D world inside a Box2D
/// callback.
///
/// Each step, in order: bodies whose objects code moved are moved (teleported) to them; colliders
/// that changed (added, enabled, resized, re-attached, rescaled) rebuild their fixtures; a changed
/// layer matrix refilters every fixture; bodies go to the Box2D world they belong in; Box2D steps;
/// awake bodies write their poses back to their objects; the contacts that began are delivered.
/// Events whose collider, body or object has been destroyed, or queued for destruction by an
/// earlier hook, are dropped.
///
/// Field-only bodies (dynamic bodies whose layers collide with no layer that any dynamic body is
/// on, such as balls in flight that pass through each other) are simulated in side worlds of up to
/// kSideWorldBodies each, beside copies of the still bodies they may touch; everything else is in
/// the first world. Box2D's broad phase finds every pair of overlapping boxes before the layer
/// filter can reject it, so thousands of field-only bodies in one world would spend most of the
/// step on pairs that never collide. A body changes world when a layer change makes it field-only
/// or not; contacts it had go on in its new world without beginning again.
class PhysicsModule : public EngineModule {
public:
    explicit PhysicsModule(PhysicsSettings settings = {});
    ~PhysicsModule() override;
    PhysicsModule(const PhysicsModule&) = delete;
    PhysicsModule& operator=(const PhysicsModule&) = delete;

    /// The physics of the running engine, or null when it has none.
    static PhysicsModule* Current();

    const PhysicsSettings& Settings() const { return settings_; }
    /// World units / s²; sleeping bodies feel it once something wakes them.
    void SetGravity(Vec2 gravity);
    /// Solver passes per step, from the next step on.
    void SetIterations(int velocityIterations, int positionIterations);
    /// Most field-only bodies in one side world (0: none, every body in the first world), from the
    /// next step on: every body is placed again then.
    void SetSideWorldBodies(int bodies);
    /// Steps run so far.
    long long StepCount() const { return stepCount_; }
    /// Steps that ran with continuous collision on.
    long long ContinuousStepCount() const { return continuousStepCount_; }
    /// Runs one fixed step now and delivers its events (tests, benchmarks).
    void StepOnce();

    /// The first Box2D world (every body that is not field-only, every still body). Engine use only.
    b2World& World();
    /// Every Box2D world, the first one first. Engine use only (benchmarks).
    void ForEachWorld(const std::function<void(b2World&)>& visit);
    /// Every body once, in every world, copies of still bodies left out. Engine use only (benchmarks).
    void ForEachBody(const std::function<void(b2Body&)>& visit);
    /// Most field-only bodies in one side world by default: fewer make more worlds, more make more pairs.
    static constexpr int kSideWorldBodies = PhysicsSettings::kDefaultSideWorldBodies;
    /// Length conversion between world and physics units. Engine use only.
    const PhysicsUnits& Units() const;

    /// Frame step 3: runs the fixed steps that scaledDelta (seconds) makes due.
    void Simulate(Engine& engine, float scaledDelta) override;
    /// A reload that left no body and no collider starts a fresh world and time accumulator, so
    /// that a run after a reload steps exactly as the same run would from a fresh start (Box2D's
    /// broad phase keeps the history of its proxies, which orders the contacts it finds).
    void AfterSceneCleared(Engine& engine) override;

private:
    friend class RigidBody2D;
    friend class Collider2D;
    void AddBody(RigidBody2D& body);
    void RemoveBody(RigidBody2D& body);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void QueueTeleport(RigidBody2D& body);
    void QueueColliderUpdate(Collider2D& collider);
    /// Code changed a body's motion or shapes (velocity, type, collider, simulation): it is judged
    /// again, with its colliders as built, before the next step.
    void NoteMotion(RigidBody2D& body);
    /// The body's type may have changed: its entry learns whether it is static.
    void NoteType(const RigidBody2D& body);
    /// Fixtures of body were built, re-layered or turned still: the judge learns them, and the
    /// body's world is chosen again.
    void ShapesChanged(b2Body& body);
    /// A fixture was made on body or taken off it.
    void FixturesRemade(b2Body& body);
    /// A collider of body has a new material: its copies in side worlds take it too.
    void MaterialChanged(b2Body& body, const Collider2D& collider);
    /// A collider's own static body is about to be destroyed.
    void StillBodyGone(b2Body& body);
    /// Whether each world's coming step runs time of impact: the last step's verdict, the bodies
    /// code changed since, or every body when the shapes they are judged against changed.
    void DecideContinuous();
    void JudgeEveryBody();
    /// Marks the world of the body (every world, for a still body, whose copies are everywhere)
    /// for time of impact in the coming step.
    void MarkFast(std::size_t registryIndex);
    /// Awake, simulated and not static.
    static bool Moves(const b2Body& body);

    /// Picks up bodies and colliders attached before this module was added.
    void AdoptExistingComponents();
    void SyncBeforeStep();
    /// Moves each body whose layers or type changed to the world it belongs in.
    void PlaceBodies();
    void PlaceBody(std::size_t registryIndex);
    void MoveBody(std::size_t registryIndex, std::size_t world);
    /// The side world for one more field-only body, made when every one is full.
    std::size_t SideWorldWithRoom();
    /// Counts the layers of the body's fixtures while it is dynamic.
    void CountLayers(std::size_t registryIndex);
    void NotePlacement(RigidBody2D& body);
    /// A body of the first world changed: its copies in the side worlds are brought up to date.
    void NoteStill(b2Body& body, bool fixturesRemade);
    void RefreshCopies();
    /// Still, with a layer of its own that collides with a layer field-only bodies are on.
    bool Copyable(const b2Body& body) const;
    /// Field-only bodies are on these layers: still bodies that meet them are copied.
    void NoteSideLayers(std::uint32_t layers);
    /// Takes body out of the copied still bodies and out of every list of changes.
    void ForgetStill(const b2Body& body);
    void WritePosesBack();
    void DeliverEvents();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    PhysicsSettings settings_;
    double accumulator_ = 0.0;
    long long stepCount_ = 0;
    long long continuousStepCount_ = 0;
    bool adopted_ = false;
};

}  // namespace platform
