#include "platform/physics/PhysicsModule.h"

#include "platform/physics/internal/ShapeExtent.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/internal/ContactDelivery.h"
#include "platform/physics/internal/ContactRecorder.h"
#include "platform/physics/internal/PartitionWorld.h"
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
    // The finite test is needed beside the sign test, because NaN compares false with everything
    // and would pass as positive.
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
    bool awakeAtLastWrite;        ///< its last step's motion still has to reach its object once it sleeps
    std::uint32_t countedLayers;  ///< layers of its fixtures, counted while it is dynamic
    std::size_t world;            ///< index of its world
    /// Static (Box2D keeps such bodies asleep): once its last pose is written, the write-back
    /// passes it without reading the Box2D body, which a pile of thousands of resting balls
    /// would otherwise pull through the cache every step.
    bool still;
};

std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }

int LayerOf(const b2Fixture& fixture) {
    const int layer = fixture.GetFilterData().groupIndex;
    return layer >= 0 && layer < PhysicsLayers::kCount ? layer : 0;
}

std::uint32_t LayersOf(const b2Body& body) {
    std::uint32_t layers = 0;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext())
        layers |= Bit(LayerOf(*fixture));
    return layers;
}

/// The layers that collide with nothing on their own layer: bodies on them may be field-only.
std::uint32_t LonerLayers() {
    std::uint32_t layers = 0;
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) {
        if (!PhysicsLayers::Collides(layer, layer)) layers |= Bit(layer);
    }
    return layers;
}

/// The layers that some layer of `layers` collides with.
std::uint32_t Partners(std::uint32_t layers) {
    std::uint32_t partners = 0;
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) {
        if (layers & Bit(layer)) partners |= PhysicsLayers::CollisionMask(layer);
    }
    return partners;
}

}  // namespace

struct PhysicsModule::Impl {
    explicit Impl(const PhysicsSettings& settings)
        : units(settings.physicsUnitsPerWorldUnit), recorder(units), gravity(units.ToPhysics(settings.gravity)) {
        judge.SetStepSeconds(settings.fixedStep);
        judge.SetGravity(gravity);
        worlds.push_back(std::make_unique<PartitionWorld>(gravity, settings.allowSleeping, recorder, judge, filter,
                                                          settings.fixedStep));
    }

    PartitionWorld& Main() { return *worlds.front(); }

    PhysicsUnits units;
    ContactRecorder recorder;
    TunnellingJudge judge;
    LayerContactFilter filter;
    b2Vec2 gravity;  ///< physics units / s²
    /// The first world, then the side worlds of field-only bodies. Last: destroyed first, before
    /// the listeners and the filter they point at.
    std::vector<std::unique_ptr<PartitionWorld>> worlds;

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

    /// Bodies whose world is chosen again before the next step (null: removed since).
    std::vector<RigidBody2D*> placements;
    /// Bodies of the first world whose copies in side worlds are brought up to date before the next
    /// step, each with whether its fixtures were remade.
    std::vector<std::pair<b2Body*, bool>> stillChanges;
    /// The still bodies of the first world that have copies in every side world, in the order they
    /// were first copied.
    std::vector<const b2Body*> copied;
    /// Per layer: how many dynamic bodies have a fixture on it.
    std::array<int, PhysicsLayers::kCount> dynamicBodies{};
    std::uint32_t lonerLayers = LonerLayers();
    /// The layers field-only bodies have been on since the scene began: still bodies that collide
    /// with one of them are copied (kept while the layers come and go, so copies are not remade).
    std::uint32_t sideLayers = 0;
    std::uint32_t placedDynamicLayers = 0;  ///< the dynamic bodies' layers the last placement saw
    bool placeEveryBody = true;
};

PhysicsModule::PhysicsModule(PhysicsSettings settings) : settings_(Checked(settings)) {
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
    impl_->gravity = impl_->units.ToPhysics(gravity);
    for (auto& world : impl_->worlds) world->World().SetGravity(impl_->gravity);
    impl_->judge.SetGravity(impl_->gravity);
    impl_->rescanBodies = true;
}

void PhysicsModule::SetIterations(int velocityIterations, int positionIterations) {
    settings_.velocityIterations = velocityIterations;
    settings_.positionIterations = positionIterations;
}

void PhysicsModule::SetSideWorldBodies(int bodies) {
    settings_.sideWorldBodies = std::max(0, bodies);
    impl_->placeEveryBody = true;
}

b2World& PhysicsModule::World() { return impl_->Main().World(); }

void PhysicsModule::ForEachWorld(const std::function<void(b2World&)>& visit) {
    for (auto& world : impl_->worlds) visit(world->World());
}

void PhysicsModule::ForEachBody(const std::function<void(b2Body&)>& visit) {
    for (auto& world : impl_->worlds) {
        for (b2Body* body = world->World().GetBodyList(); body; body = body->GetNext()) {
            if (!world->IsMirror(*body)) visit(*body);
        }
    }
}

const PhysicsUnits& PhysicsModule::Units() const { return impl_->units; }

void PhysicsModule::Simulate(Engine& /*engine*/, float scaledDelta) {
    if (!std::isfinite(scaledDelta) || scaledDelta <= 0.0f) return;  // paused: no steps at all
    accumulator_ += scaledDelta;
    const double step = settings_.fixedStep;
    int steps = 0;
    // With a step of 1/60 s, a frame of 0.04 s runs two steps and carries about 0.0067 s over. The
    // small tolerance lets a sum that rounding left just short of a step still count as one. With
    // a step of 0.02 s and a cap of 5, a frame of 0.25 s simulates 0.1 s; of the remaining 0.15 s
    // only the part below one step, about 0.01 s, is kept.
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
}

void PhysicsModule::StepOnce() {
    if (!adopted_) AdoptExistingComponents();
    SyncBeforeStep();
    Impl& impl = *impl_;
    // Judged once the colliders of this step are built, so that a body made fast in the same
    // frame as its collider has time of impact from its first step.
    DecideContinuous();
    bool continuous = false;
    for (auto& world : impl.worlds) {
        continuous = world->Step(settings_.fixedStep, settings_.velocityIterations, settings_.positionIterations,
                                 world->fastNext) ||
                     continuous;
    }
    if (continuous) ++continuousStepCount_;
    ++stepCount_;
    WritePosesBack();
    DeliverEvents();
}

void PhysicsModule::AdoptExistingComponents() {
    adopted_ = true;
    if (!Engine::Exists()) return;
    const Scene& scene = Engine::Current().ActiveScene();
    // Bodies get a pass of their own, so that all of them exist before the first collider is
    // marked for building.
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
        impl.lonerLayers = LonerLayers();
        impl.placeEveryBody = true;
        for (Collider2D* collider : impl.colliders) collider->ApplyFilter();
        impl.rescanShapes = true;
    }
    PlaceBodies();
    RefreshCopies();
    for (std::size_t i = 1; i < impl.worlds.size(); ++i) impl.worlds[i]->FollowSources();
}

void PhysicsModule::PlaceBodies() {
    Impl& impl = *impl_;
    std::vector<RigidBody2D*> noted;
    noted.swap(impl.placements);  // moving a body notes it again; that waits for the next step
    std::erase(noted, nullptr);   // bodies removed since they were noted
    for (RigidBody2D* body : noted) {
        body->placementNoted_ = false;
        CountLayers(body->registryIndex_);
    }
    std::uint32_t dynamicLayers = 0;
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) {
        if (impl.dynamicBodies[static_cast<std::size_t>(layer)] > 0) dynamicLayers |= Bit(layer);
    }
    if (impl.placeEveryBody || dynamicLayers != impl.placedDynamicLayers) {
        impl.placeEveryBody = false;
        impl.placedDynamicLayers = dynamicLayers;
        for (std::size_t i = 0; i < impl.bodies.size(); ++i) PlaceBody(i);
    } else {
        for (RigidBody2D* body : noted) PlaceBody(body->registryIndex_);
    }
    if (impl.placements.empty()) {  // keep the capacity
        noted.clear();
        impl.placements.swap(noted);
    }
    // Side worlds emptied at the end go; the first side world stays for the next field-only body,
    // unless there are to be none.
    const std::size_t kept = settings_.sideWorldBodies > 0 ? 2 : 1;
    while (impl.worlds.size() > kept && impl.worlds.back()->OwnBodies() == 0) impl.worlds.pop_back();
}

void PhysicsModule::CountLayers(std::size_t registryIndex) {
    Impl& impl = *impl_;
    BodyEntry& entry = impl.bodies[registryIndex];
    const std::uint32_t layers = entry.body->GetType() == b2_dynamicBody ? LayersOf(*entry.body) : 0u;
    if (layers == entry.countedLayers) return;
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) {
        auto& count = impl.dynamicBodies[static_cast<std::size_t>(layer)];
        if (entry.countedLayers & Bit(layer)) --count;
        if (layers & Bit(layer)) ++count;
    }
    entry.countedLayers = layers;
}

void PhysicsModule::PlaceBody(std::size_t registryIndex) {
    Impl& impl = *impl_;
    const BodyEntry& entry = impl.bodies[registryIndex];
    const b2Body& body = *entry.body;
    if (!body.GetFixtureList()) return;  // touches nothing wherever it is
    const std::uint32_t layers = LayersOf(body);
    const bool fieldOnly = settings_.sideWorldBodies > 0 && body.GetType() == b2_dynamicBody &&
                           (layers & ~impl.lonerLayers) == 0 && (Partners(layers) & impl.placedDynamicLayers) == 0;
    if (fieldOnly) NoteSideLayers(layers);
    if (fieldOnly == (entry.world != 0)) return;
    MoveBody(registryIndex, fieldOnly ? SideWorldWithRoom() : 0);
}

std::size_t PhysicsModule::SideWorldWithRoom() {
    Impl& impl = *impl_;
    std::size_t best = 0;
    for (std::size_t i = 1; i < impl.worlds.size(); ++i) {
        if (best == 0 || impl.worlds[i]->OwnBodies() < impl.worlds[best]->OwnBodies()) best = i;
    }
    if (best != 0 && impl.worlds[best]->OwnBodies() < static_cast<std::size_t>(settings_.sideWorldBodies)) return best;
    auto& made = impl.worlds.emplace_back(std::make_unique<PartitionWorld>(
        impl.gravity, settings_.allowSleeping, impl.recorder, impl.judge, impl.filter, settings_.fixedStep));
    for (const b2Body* still : impl.copied) made->Mirror(*still, true);
    return impl.worlds.size() - 1;
}

void PhysicsModule::MoveBody(std::size_t registryIndex, std::size_t world) {
    Impl& impl = *impl_;
    BodyEntry& entry = impl.bodies[registryIndex];
    // What it touches now it goes on touching over there: those contacts do not begin again.
    for (b2ContactEdge* edge = entry.body->GetContactList(); edge; edge = edge->next) {
        b2Contact& contact = *edge->contact;
        if (!contact.IsTouching()) continue;
        impl.recorder.Carry(reinterpret_cast<const Collider2D*>(contact.GetFixtureA()->GetUserData().pointer),
                            reinterpret_cast<const Collider2D*>(contact.GetFixtureB()->GetUserData().pointer));
    }
    if (entry.world == 0) ForgetStill(*entry.body);
    impl.worlds[entry.world]->RemoveOwnBody();
    entry.owner->MoveToWorld(impl.worlds[world]->World());
    entry.body = entry.owner->body_;
    entry.world = world;
    impl.worlds[world]->AddOwnBody();
    NoteMotion(*entry.owner);
}

void PhysicsModule::NotePlacement(RigidBody2D& body) {
    if (body.placementNoted_) return;
    body.placementNoted_ = true;
    body.placementSlot_ = impl_->placements.size();
    impl_->placements.push_back(&body);
}

void PhysicsModule::NoteStill(b2Body& body, bool fixturesRemade) {
    Impl& impl = *impl_;
    if (body.GetWorld() != &impl.Main().World()) return;
    if (!Copyable(body) && std::find(impl.copied.begin(), impl.copied.end(), &body) == impl.copied.end())
        return;  // neither copied nor to be copied (a pile of still balls stays out of the list)
    for (auto& [noted, remade] : impl.stillChanges) {
        if (noted != &body) continue;
        remade = remade || fixturesRemade;
        return;
    }
    impl.stillChanges.emplace_back(&body, fixturesRemade);
}

bool PhysicsModule::Copyable(const b2Body& body) const {
    return body.GetType() != b2_dynamicBody && (Partners(LayersOf(body)) & impl_->sideLayers) != 0;
}

void PhysicsModule::NoteSideLayers(std::uint32_t layers) {
    Impl& impl = *impl_;
    if ((layers & ~impl.sideLayers) == 0) return;
    impl.sideLayers |= layers;
    // Still bodies of the first world that the new layers meet get copies too.
    for (b2Body* body = impl.Main().World().GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_dynamicBody) NoteStill(*body, false);
    }
}

void PhysicsModule::RefreshCopies() {
    Impl& impl = *impl_;
    for (const auto& [body, remade] : impl.stillChanges) {
        const bool wanted = Copyable(*body);
        const auto found = std::find(impl.copied.begin(), impl.copied.end(), body);
        if (wanted) {
            if (found == impl.copied.end()) impl.copied.push_back(body);
            for (std::size_t i = 1; i < impl.worlds.size(); ++i)
                impl.worlds[i]->Mirror(*body, remade || found == impl.copied.end());
        } else if (found != impl.copied.end()) {
            impl.copied.erase(found);
            for (std::size_t i = 1; i < impl.worlds.size(); ++i) impl.worlds[i]->Unmirror(*body);
        }
    }
    impl.stillChanges.clear();
}

void PhysicsModule::ForgetStill(const b2Body& body) {
    Impl& impl = *impl_;
    std::erase_if(impl.stillChanges, [&body](const auto& change) { return change.first == &body; });
    const auto found = std::find(impl.copied.begin(), impl.copied.end(), &body);
    if (found == impl.copied.end()) return;
    impl.copied.erase(found);
    for (std::size_t i = 1; i < impl.worlds.size(); ++i) impl.worlds[i]->Unmirror(body);
}

void PhysicsModule::StillBodyGone(b2Body& body) { ForgetStill(body); }

void PhysicsModule::MaterialChanged(b2Body& body, const Collider2D& collider) {
    Impl& impl = *impl_;
    if (body.GetWorld() != &impl.Main().World()) return;
    for (std::size_t i = 1; i < impl.worlds.size(); ++i) impl.worlds[i]->FollowMaterial(body, collider);
}

void PhysicsModule::DecideContinuous() {
    Impl& impl = *impl_;
    if (settings_.continuous != ContinuousCollision::WhenFast) {
        impl.motionNoted.clear();
        for (auto& world : impl.worlds) world->fastNext = settings_.continuous == ContinuousCollision::Always;
        return;
    }
    if (impl.rescanShapes || impl.judge.LayersChanged()) {
        impl.judge.Rescan(impl.Main().World());
        for (std::size_t i = 1; i < impl.worlds.size(); ++i) {
            for (const b2Body* body = impl.worlds[i]->World().GetBodyList(); body; body = body->GetNext()) {
                for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
                    impl.judge.Learn(*fixture);
            }
        }
        impl.rescanShapes = false;
        impl.rescanBodies = true;
    }
    for (RigidBody2D* body : impl.motionNoted) {
        body->motionNoted_ = false;
        if (impl.rescanBodies || !body->body_ || !Moves(*body->body_)) continue;
        if (body->type_ == BodyType::Kinematic &&
            impl.judge.SetKinematicTravel(
                std::max(impl.judge.KinematicTravel(), impl.judge.Travel(*body->body_, true)))) {
            impl.rescanBodies = true;  // every dynamic body has less room now
        }
        if (impl.judge.MayTunnel(*body->body_, true)) MarkFast(body->registryIndex_);
    }
    impl.motionNoted.clear();
    if (impl.rescanBodies) {
        impl.rescanBodies = false;
        JudgeEveryBody();
    }
}

bool PhysicsModule::Moves(const b2Body& body) {
    return body.GetType() != b2_staticBody && body.IsAwake() && body.IsEnabled();
}

void PhysicsModule::JudgeEveryBody() {
    Impl& impl = *impl_;
    float kinematicTravel = 0.0f;
    for (const BodyEntry& entry : impl.bodies) {
        if (entry.body->GetType() == b2_kinematicBody && Moves(*entry.body)) {
            kinematicTravel = std::max(kinematicTravel, impl.judge.Travel(*entry.body, true));
        }
    }
    impl.judge.SetKinematicTravel(kinematicTravel);
    for (auto& world : impl.worlds) world->fastNext = false;
    for (std::size_t i = 0; i < impl.bodies.size(); ++i) {
        const BodyEntry& entry = impl.bodies[i];
        if (impl.worlds[entry.world]->fastNext && entry.body->GetType() == b2_dynamicBody) continue;
        if (Moves(*entry.body) && impl.judge.MayTunnel(*entry.body, true)) MarkFast(i);
    }
}

void PhysicsModule::MarkFast(std::size_t registryIndex) {
    Impl& impl = *impl_;
    const BodyEntry& entry = impl.bodies[registryIndex];
    if (entry.body->GetType() == b2_dynamicBody) {
        impl.worlds[entry.world]->fastNext = true;
        return;
    }
    for (auto& world : impl.worlds) world->fastNext = true;
}

void PhysicsModule::ShapesChanged(b2Body& body) {
    Impl& impl = *impl_;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (impl.judge.Learn(*fixture)) impl.rescanBodies = true;
    }
    if (auto* rigidbody = reinterpret_cast<RigidBody2D*>(body.GetUserData().pointer)) {
        NoteMotion(*rigidbody);
        NotePlacement(*rigidbody);
        NoteType(*rigidbody);
    }
    NoteStill(body, false);
}

void PhysicsModule::FixturesRemade(b2Body& body) {
    if (auto* rigidbody = reinterpret_cast<RigidBody2D*>(body.GetUserData().pointer)) NotePlacement(*rigidbody);
    NoteStill(body, true);
}

void PhysicsModule::WritePosesBack() {
    Impl& impl = *impl_;
    for (auto& world : impl.worlds) world->fastNext = settings_.continuous == ContinuousCollision::Always;
    const bool judged = settings_.continuous == ContinuousCollision::WhenFast;
    for (std::size_t i = 0; i < impl.bodies.size(); ++i) {
        BodyEntry& entry = impl.bodies[i];
        if (entry.still && !entry.awakeAtLastWrite) continue;
        const bool awake = entry.body->IsAwake() && entry.body->IsEnabled();
        if (!awake && !entry.awakeAtLastWrite) continue;
        entry.awakeAtLastWrite = awake;
        if (entry.body->GetType() == b2_staticBody) continue;
        SceneObject& object = entry.owner->Owner();
        const Vec2 position = impl.units.ToWorld(entry.body->GetPosition());
        object.SetPoseFromPhysics({position.x, position.y, object.Position().z},
                                  PhysicsUnits::ToDegrees(entry.body->GetAngle()));
        // The velocity the next step starts with, judged now while the body is in the cache.
        if (!judged || !awake) continue;
        if (impl.worlds[entry.world]->fastNext && entry.body->GetType() == b2_dynamicBody) continue;
        if (impl.judge.MayTunnel(*entry.body, true)) MarkFast(i);
    }
}

void PhysicsModule::NoteType(const RigidBody2D& body) {
    const auto index = body.registryIndex_;
    if (index >= impl_->bodies.size() || impl_->bodies[index].owner != &body) return;
    BodyEntry& entry = impl_->bodies[index];
    entry.still = entry.body->GetType() == b2_staticBody;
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
    impl_->bodies.push_back({body.body_, &body, true, 0u, 0, body.body_->GetType() == b2_staticBody});
    impl_->Main().AddOwnBody();
}

void PhysicsModule::RemoveBody(RigidBody2D& body) {
    Impl& impl = *impl_;
    auto& bodies = impl.bodies;
    const std::size_t index = body.registryIndex_;
    if (index >= bodies.size() || bodies[index].owner != &body) return;
    BodyEntry& entry = bodies[index];
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) {
        if (entry.countedLayers & Bit(layer)) --impl.dynamicBodies[static_cast<std::size_t>(layer)];
    }
    impl.worlds[entry.world]->RemoveOwnBody();
    if (entry.world == 0) ForgetStill(*entry.body);
    bodies[index] = bodies.back();
    bodies[index].owner->registryIndex_ = index;
    bodies.pop_back();
    if (body.transformDirty_) {
        std::erase(impl.teleports, &body);
        body.transformDirty_ = false;
    }
    if (body.motionNoted_) {
        std::erase(impl.motionNoted, &body);
        body.motionNoted_ = false;
    }
    if (body.placementNoted_) {
        impl.placements[body.placementSlot_] = nullptr;  // a whole scene going stays linear
        body.placementNoted_ = false;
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
    // The flag keeps a body in the queue once. Its pose is read from the object only in
    // SyncBeforeStep, so of several moves between steps the last one counts.
    if (body.transformDirty_) return;
    body.transformDirty_ = true;
    impl_->teleports.push_back(&body);
}

// The caller keeps queued_ in step with this list, because RemoveCollider erases the entry only
// when that flag is set.
void PhysicsModule::QueueColliderUpdate(Collider2D& collider) { impl_->colliderUpdates.push_back(&collider); }

}  // namespace platform
