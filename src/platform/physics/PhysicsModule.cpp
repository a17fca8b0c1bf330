#include "platform/physics/PhysicsModule.h"

#include "platform/physics/internal/ShapeExtent.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/internal/ContactDelivery.h"
#include "platform/physics/internal/ContactRecorder.h"
#include "platform/physics/LayerContactFilter.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/internal/PhysicsUnits.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/internal/TimeOfImpactSieve.h"
#include "platform/physics/internal/TunnellingJudge.h"

namespace platform {
namespace {

PhysicsSettings Checked(PhysicsSettings settings) {
    const PhysicsSettings defaults;
    if (!std::isfinite(settings.fixedStep) || settings.fixedStep <= 0.0f) {
        Log::Warning("Physics fixed step must be a positive number of seconds; using 1/60");
        settings.fixedStep = defaults.fixedStep;
    }
    if (!std::isfinite(settings.physicsUnitsPerWorldUnit) || settings.physicsUnitsPerWorldUnit <= 0.0f) {
        Log::Warning("Physics units per world unit must be positive; using 2");
        settings.physicsUnitsPerWorldUnit = defaults.physicsUnitsPerWorldUnit;
    }
    return settings;
}

/// One live Box2D body with the component that owns it.
struct BodyEntry {
    b2Body* body;
    RigidBody2D* owner;
    bool awakeAtLastWrite;  ///< its last step's motion still has to reach its object once it sleeps
};

}  // namespace

struct PhysicsModule::Impl {
    explicit Impl(const PhysicsSettings& settings)
        : units(settings.physicsUnitsPerWorldUnit),
          recorder(units),
          sieve(recorder, judge),
          world(units.ToPhysics(settings.gravity)) {
        sieve.SetStepSeconds(settings.fixedStep);
        judge.SetStepSeconds(settings.fixedStep);
        judge.SetGravity(world.GetGravity());
        world.SetContactListener(&sieve);
        world.SetContactFilter(&filter);
        world.SetAllowSleeping(settings.allowSleeping);
    }

    PhysicsUnits units;
    ContactRecorder recorder;
    TunnellingJudge judge;
    TimeOfImpactSieve sieve;  ///< the world's listener
    LayerContactFilter filter;
    b2World world;  // last: destroyed first, before the listener and filter it points at

    std::vector<BodyEntry> bodies;  ///< index = RigidBody2D's place, kept by swap-remove
    std::vector<Collider2D*> colliders;
    std::vector<RigidBody2D*> teleports;
    std::vector<Collider2D*> colliderUpdates;
    std::vector<RecordedContact> delivering;
    std::uint32_t layerVersion = PhysicsLayers::Version();
    /// Bodies whose motion or shapes code changed since the last step: judged again before it.
    std::vector<RigidBody2D*> motionNoted;
    bool rescanShapes = true;  ///< the judge learns every shape again before the next step
    bool rescanBodies = true;  ///< every body is judged again before the next step
};

PhysicsModule::PhysicsModule(PhysicsSettings settings)
    : settings_(Checked(settings)), continuousNext_(settings_.continuous == ContinuousCollision::Always) {
    impl_ = std::make_unique<Impl>(settings_);
}

PhysicsModule::~PhysicsModule() {
    // Components that outlive the module (it is normally the other way round) forget their
    // Box2D objects, which go with the world.
    for (BodyEntry& entry : impl_->bodies) {
        entry.owner->body_ = nullptr;
        entry.owner->module_ = nullptr;
    }
    for (Collider2D* collider : impl_->colliders) {
        collider->fixtures_.clear();
        collider->staticBody_ = nullptr;
        collider->builtOn_ = nullptr;
        collider->module_ = nullptr;
        collider->queued_ = false;
    }
}

PhysicsModule* PhysicsModule::Current() {
    return Engine::Exists() ? Engine::Current().Module<PhysicsModule>() : nullptr;
}

void PhysicsModule::SetGravity(Vec2 gravity) {
    settings_.gravity = gravity;
    impl_->world.SetGravity(impl_->units.ToPhysics(gravity));
    impl_->judge.SetGravity(impl_->world.GetGravity());
    impl_->rescanBodies = true;
}

void PhysicsModule::SetIterations(int velocityIterations, int positionIterations) {
    settings_.velocityIterations = velocityIterations;
    settings_.positionIterations = positionIterations;
}

b2World& PhysicsModule::World() { return impl_->world; }

const PhysicsUnits& PhysicsModule::Units() const { return impl_->units; }

void PhysicsModule::Simulate(Engine& /*engine*/, float scaledDelta) {
    if (!std::isfinite(scaledDelta) || scaledDelta <= 0.0f) return;  // paused: no steps at all
    accumulator_ += scaledDelta;
    const double step = settings_.fixedStep;
    int steps = 0;
    while (accumulator_ + 1e-7 >= step && steps < settings_.maxStepsPerFrame) {
        StepOnce();
        accumulator_ -= step;
        ++steps;
    }
    // A frame too slow for the cap drops the time it could not simulate instead of owing it.
    if (accumulator_ >= step) accumulator_ = std::fmod(accumulator_, step);
}

void PhysicsModule::AfterSceneCleared(Engine& /*engine*/) {
    if (!impl_->bodies.empty() || !impl_->colliders.empty()) return;
    impl_ = std::make_unique<Impl>(settings_);
    accumulator_ = 0.0;
    continuousNext_ = settings_.continuous == ContinuousCollision::Always;
}

void PhysicsModule::StepOnce() {
    if (!adopted_) AdoptExistingComponents();
    SyncBeforeStep();
    Impl& impl = *impl_;
    // Judged once the colliders of this step are built, so that a body made fast in the same
    // frame as its collider has time of impact from its first step.
    const bool continuous = ContinuousThisStep();
    impl.world.SetContinuousPhysics(continuous);
    impl.sieve.BeginStep(continuous);
    impl.world.Step(settings_.fixedStep, settings_.velocityIterations, settings_.positionIterations);
    impl.sieve.Restore();
    if (impl.sieve.Continuous()) ++continuousStepCount_;
    ++stepCount_;
    WritePosesBack();
    DeliverEvents();
}

void PhysicsModule::AdoptExistingComponents() {
    adopted_ = true;
    if (!Engine::Exists()) return;
    const Scene& scene = Engine::Current().ActiveScene();
    scene.ForEachObject([](SceneObject& object) {
        if (!object.ActiveInHierarchy()) return;
        for (RigidBody2D* body : object.GetComponents<RigidBody2D>()) body->CreateBody();
    });
    scene.ForEachObject([](SceneObject& object) {
        if (!object.ActiveInHierarchy()) return;
        for (Collider2D* collider : object.GetComponents<Collider2D>()) {
            if (!collider->module_) collider->MarkDirty();
        }
    });
}

void PhysicsModule::SyncBeforeStep() {
    Impl& impl = *impl_;
    for (RigidBody2D* body : impl.teleports) {
        body->transformDirty_ = false;
        if (!body->body_) continue;
        const SceneObject& object = body->Owner();
        body->body_->SetTransform(impl.units.ToPhysics(object.Position()), PhysicsUnits::ToRadians(object.Rotation()));
        if (body->type_ != BodyType::Static) body->body_->SetAwake(true);
        else Collider2D::WakeTouching(*body->body_);
    }
    impl.teleports.clear();

    // Rebuilds may queue more (a rebuilt collider re-attaching others does not, but stay safe).
    for (std::size_t i = 0; i < impl.colliderUpdates.size(); ++i) {
        Collider2D* collider = impl.colliderUpdates[i];
        collider->queued_ = false;
        if (collider->dirty_) collider->Rebuild();
        else if (collider->poseCheck_) collider->CheckPose();
        if (collider->builtOn_) ShapesChanged(*collider->builtOn_);
    }
    impl.colliderUpdates.clear();

    if (impl.layerVersion != PhysicsLayers::Version()) {
        impl.layerVersion = PhysicsLayers::Version();
        for (Collider2D* collider : impl.colliders) collider->ApplyFilter();
        impl.rescanShapes = true;
    }
}

bool PhysicsModule::ContinuousThisStep() {
    Impl& impl = *impl_;
    if (settings_.continuous != ContinuousCollision::WhenFast) {
        impl.motionNoted.clear();
        return settings_.continuous == ContinuousCollision::Always;
    }
    if (impl.rescanShapes || impl.judge.LayersChanged()) {
        impl.judge.Rescan(impl.world);
        impl.rescanShapes = false;
        impl.rescanBodies = true;
    }
    bool fast = continuousNext_;
    for (RigidBody2D* body : impl.motionNoted) {
        body->motionNoted_ = false;
        if (impl.rescanBodies || !body->body_ || !Moves(*body->body_)) continue;
        if (body->type_ == BodyType::Kinematic &&
            impl.judge.SetKinematicTravel(
                std::max(impl.judge.KinematicTravel(), impl.judge.Travel(*body->body_, true)))) {
            impl.rescanBodies = true;  // every dynamic body has less room now
        }
        fast = fast || impl.judge.MayTunnel(*body->body_, true);
    }
    impl.motionNoted.clear();
    if (impl.rescanBodies) {
        impl.rescanBodies = false;
        return AnyBodyMayTunnel();
    }
    return fast;
}

bool PhysicsModule::Moves(const b2Body& body) {
    return body.GetType() != b2_staticBody && body.IsAwake() && body.IsEnabled();
}

bool PhysicsModule::AnyBodyMayTunnel() {
    Impl& impl = *impl_;
    float kinematicTravel = 0.0f;
    for (const BodyEntry& entry : impl.bodies) {
        if (entry.body->GetType() == b2_kinematicBody && Moves(*entry.body)) {
            kinematicTravel = std::max(kinematicTravel, impl.judge.Travel(*entry.body, true));
        }
    }
    impl.judge.SetKinematicTravel(kinematicTravel);
    for (const BodyEntry& entry : impl.bodies) {
        if (Moves(*entry.body) && impl.judge.MayTunnel(*entry.body, true)) return true;
    }
    return false;
}

void PhysicsModule::ShapesChanged(b2Body& body) {
    Impl& impl = *impl_;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (impl.judge.Learn(*fixture)) impl.rescanBodies = true;
    }
    if (auto* rigidbody = reinterpret_cast<RigidBody2D*>(body.GetUserData().pointer)) NoteMotion(*rigidbody);
}

void PhysicsModule::WritePosesBack() {
    Impl& impl = *impl_;
    bool fast = false;
    for (BodyEntry& entry : impl.bodies) {
        const bool awake = entry.body->IsAwake() && entry.body->IsEnabled();
        if (!awake && !entry.awakeAtLastWrite) continue;
        entry.awakeAtLastWrite = awake;
        if (entry.body->GetType() == b2_staticBody) continue;
        SceneObject& object = entry.owner->Owner();
        const Vec2 position = impl.units.ToWorld(entry.body->GetPosition());
        object.SetPoseFromPhysics({position.x, position.y, object.Position().z},
                                  PhysicsUnits::ToDegrees(entry.body->GetAngle()));
        // The velocity the next step starts with, judged now while the body is in the cache.
        fast = fast || (awake && impl.judge.MayTunnel(*entry.body, true));
    }
    continuousNext_ = settings_.continuous == ContinuousCollision::Always ||
                      (settings_.continuous == ContinuousCollision::WhenFast && fast);
}

void PhysicsModule::NoteMotion(RigidBody2D& body) {
    if (body.motionNoted_) return;
    body.motionNoted_ = true;
    impl_->motionNoted.push_back(&body);
}

void PhysicsModule::DeliverEvents() {
    Impl& impl = *impl_;
    impl.recorder.TakeInto(impl.delivering);
    if (impl.delivering.empty()) return;
    // A hook that steps the world again gets a list of its own.
    std::vector<RecordedContact> contacts;
    contacts.swap(impl.delivering);
    ContactDelivery::DeliverAll(contacts);
    contacts.clear();
    if (impl.delivering.empty()) impl.delivering.swap(contacts);  // keep the capacity
}

void PhysicsModule::AddBody(RigidBody2D& body) {
    body.registryIndex_ = impl_->bodies.size();
    impl_->bodies.push_back({body.body_, &body, true});
}

void PhysicsModule::RemoveBody(RigidBody2D& body) {
    auto& bodies = impl_->bodies;
    const std::size_t index = body.registryIndex_;
    if (index >= bodies.size() || bodies[index].owner != &body) return;
    bodies[index] = bodies.back();
    bodies[index].owner->registryIndex_ = index;
    bodies.pop_back();
    if (body.transformDirty_) {
        std::erase(impl_->teleports, &body);
        body.transformDirty_ = false;
    }
    if (body.motionNoted_) {
        std::erase(impl_->motionNoted, &body);
        body.motionNoted_ = false;
    }
}

void PhysicsModule::AddCollider(Collider2D& collider) {
    collider.registryIndex_ = impl_->colliders.size();
    impl_->colliders.push_back(&collider);
}

void PhysicsModule::RemoveCollider(Collider2D& collider) {
    auto& colliders = impl_->colliders;
    const std::size_t index = collider.registryIndex_;
    if (index < colliders.size() && colliders[index] == &collider) {
        colliders[index] = colliders.back();
        colliders[index]->registryIndex_ = index;
        colliders.pop_back();
    }
    if (collider.queued_) {
        std::erase(impl_->colliderUpdates, &collider);
        collider.queued_ = false;
    }
    collider.module_ = nullptr;
}

void PhysicsModule::QueueTeleport(RigidBody2D& body) {
    if (body.transformDirty_) return;
    body.transformDirty_ = true;
    impl_->teleports.push_back(&body);
}

void PhysicsModule::QueueColliderUpdate(Collider2D& collider) { impl_->colliderUpdates.push_back(&collider); }

}  // namespace platform
