/*
 * Keeps a component's settings and a Box2D body in step. Setters store their value in a field and,
 * while a body exists, pass it on, so the settings outlast the body and CreateBody can build from
 * them. Activation creates the body; deactivation or detaching destroys it. module_ and body_ are
 * set and cleared together, so a check of body_ covers both. Changes that can alter the motion are
 * also noted with the PhysicsModule.
 */
#include "platform/physics/RigidBody2D.h"

#include <box2d/box2d.h>

#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/internal/PhysicsUnits.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

b2BodyType ToBox2D(BodyType type) {
    switch (type) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

}  // namespace

RigidBody2D::RigidBody2D() = default;

// Velocities are read through the getters, so a live source gives its present motion and not an
// outdated pending value. The body, module and list fields keep their defaults: the copy starts
// without a body and in none of the module's lists.
RigidBody2D::RigidBody2D(const RigidBody2D& other)
    : Component(other),
      type_(other.type_),
      mass_(other.mass_),
      angularDrag_(other.angularDrag_),
      linearDrag_(other.linearDrag_),
      gravityScale_(other.gravityScale_),
      simulated_(other.simulated_),
      bullet_(other.bullet_),
      pendingVelocity_(other.Velocity()),
      pendingAngularVelocity_(other.AngularVelocity()) {}

RigidBody2D::~RigidBody2D() = default;

void RigidBody2D::SetType(BodyType type) {
    type_ = type;
    if (!body_) return;
    body_->SetType(ToBox2D(type));
    // Box2D recomputes the mass from the fixtures' densities when the type changes, so the set
    // mass has to be applied again.
    ApplyMass();
    // A body made still is a shape others may pass through; a body set moving moves.
    module_->ShapesChanged(*body_);
}

void RigidBody2D::SetMass(float mass) {
    mass_ = mass;
    ApplyMass();
}

void RigidBody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void RigidBody2D::SetLinearDrag(float drag) {
    linearDrag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void RigidBody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    module_->NoteMotion(*this);
}

Vec2 RigidBody2D::Velocity() const {
    // While a body exists it alone knows the motion; pendingVelocity_ goes out of date as soon as
    // a step changes the velocity.
    return body_ ? module_->Units().ToWorld(body_->GetLinearVelocity()) : pendingVelocity_;
}

void RigidBody2D::SetVelocity(Vec2 velocity) {
    pendingVelocity_ = velocity;
    if (!body_) return;
    body_->SetLinearVelocity(module_->Units().ToPhysics(velocity));
    module_->NoteMotion(*this);
}

float RigidBody2D::AngularVelocity() const {
    return body_ ? PhysicsUnits::ToDegrees(body_->GetAngularVelocity()) : pendingAngularVelocity_;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    pendingAngularVelocity_ = degreesPerSecond;
    if (!body_) return;
    body_->SetAngularVelocity(PhysicsUnits::ToRadians(degreesPerSecond));
    module_->NoteMotion(*this);
}

void RigidBody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    if (!body_) return;
    // The flag passed on combines simulated_ with the component's own enabled state, so switching
    // simulation on for a disabled component leaves the body disabled.
    body_->SetEnabled(ShouldSimulate());
    module_->NoteMotion(*this);
}

void RigidBody2D::SetBullet(bool bullet) {
    bullet_ = bullet;
    if (body_) body_->SetBullet(bullet);
}

void RigidBody2D::OnAttached() {
    if (Owner().ActiveInHierarchy()) CreateBody();
}

void RigidBody2D::OnActiveChanged(bool activeInHierarchy) {
    if (activeInHierarchy) CreateBody();
    else DestroyBody();
}

void RigidBody2D::OnEnabledChanged() {
    if (!body_) return;
    body_->SetEnabled(ShouldSimulate());
    module_->NoteMotion(*this);
}

void RigidBody2D::OnTransformChanged() {
    if (body_) module_->QueueTeleport(*this);
}

void RigidBody2D::OnDetached() { DestroyBody(); }

void RigidBody2D::CreateBody() {
    // Attaching and activation both lead here, so a second call must leave the existing body
    // alone.
    if (body_) return;
    PhysicsModule* module = PhysicsModule::Current();
    // Without a current module the object simply stays without a body, and the setters go on
    // storing values for a later one.
    if (!module) return;
    const PhysicsUnits& units = module->Units();
    b2BodyDef definition;
    definition.type = ToBox2D(type_);
    definition.position = units.ToPhysics(Owner().Position());
    definition.angle = PhysicsUnits::ToRadians(Owner().Rotation());
    definition.linearVelocity = units.ToPhysics(pendingVelocity_);
    definition.angularVelocity = PhysicsUnits::ToRadians(pendingAngularVelocity_);
    definition.linearDamping = linearDrag_;
    definition.angularDamping = angularDrag_;
    definition.gravityScale = gravityScale_;
    definition.bullet = bullet_;
    definition.enabled = ShouldSimulate();
    // Contact code casts this pointer back to a RigidBody2D, so the component must keep its
    // address while the body lives.
    definition.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    module_ = module;
    body_ = module->World().CreateBody(&definition);
    module->AddBody(*this);
    // The new body has no fixtures yet, so this sets the mass with zero inertia; the colliders are
    // only marked for rebuilding on the next line.
    ApplyMass();
    ReattachColliders();
    module->NoteMotion(*this);
}

void RigidBody2D::DestroyBody() {
    if (!body_) return;
    // Keep the motion for a later body (reactivation) and release the colliders: Box2D frees
    // their fixtures with the body.
    pendingVelocity_ = Velocity();
    pendingAngularVelocity_ = AngularVelocity();
    for (b2Fixture* fixture = body_->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        // A collider with several fixtures comes up once for each; an already emptied list shows
        // that it has been dealt with.
        if (!collider || collider->fixtures_.empty()) continue;
        collider->DropFixtures();
        collider->MarkDirty();
    }
    // The module lets go of the component while body_ still points at a live body; the body is
    // freed only afterwards.
    module_->RemoveBody(*this);
    body_->GetWorld()->DestroyBody(body_);
    body_ = nullptr;
    module_ = nullptr;
}

void RigidBody2D::MoveToWorld(b2World& world) {
    // The state is read from the old body and not from the fields, which keeps live motion, sleep
    // and flags such as fixed rotation that have no field here. body_ must not be null, and
    // neither world may be inside a step, since Box2D forbids creating or destroying bodies there.
    b2Body* old = body_;
    b2BodyDef definition;
    definition.type = old->GetType();
    definition.position = old->GetPosition();
    definition.angle = old->GetAngle();
    definition.linearVelocity = old->GetLinearVelocity();
    definition.angularVelocity = old->GetAngularVelocity();
    definition.linearDamping = old->GetLinearDamping();
    definition.angularDamping = old->GetAngularDamping();
    definition.gravityScale = old->GetGravityScale();
    definition.bullet = old->IsBullet();
    definition.fixedRotation = old->IsFixedRotation();
    definition.allowSleep = old->IsSleepingAllowed();
    definition.awake = old->IsAwake();
    definition.enabled = old->IsEnabled();
    definition.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    std::vector<Collider2D*> colliders;
    for (b2Fixture* fixture = old->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (!collider || collider->fixtures_.empty()) continue;
        collider->DropFixtures();
        // Box2D puts each new fixture at the head of the body's list, so the walk runs from newest
        // to oldest. Colliders built as A, B are collected as B, A, and the reversed loop below
        // rebuilds A, then B.
        colliders.push_back(collider);
    }
    old->GetWorld()->DestroyBody(old);
    body_ = world.CreateBody(&definition);
    // The same shapes on the new body, built in the order they were built before.
    for (auto collider = colliders.rbegin(); collider != colliders.rend(); ++collider) (*collider)->Rebuild();
    // Box2D recomputes the mass as fixtures with density are added, so the set mass goes on after
    // the last rebuild.
    ApplyMass();
}

void RigidBody2D::ApplyMass() {
    if (!body_) return;
    bool hasArea = false;
    for (const b2Fixture* fixture = body_->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        // Fixtures of zero density add no mass; if there are no others, there is no centre or
        // inertia to scale.
        hasArea = hasArea || fixture->GetDensity() > 0.0f;
    }
    // Box2D gives mass to dynamic bodies only.
    if (type_ != BodyType::Dynamic) return;

    // Starting again from the fixtures' densities keeps values set by an earlier call out of the
    // result. If Box2D then finds mass 2 and inertia 4, a mass_ of 6 multiplies the inertia by 3
    // to 12 and leaves the centre where it is.
    body_->ResetMassData();
    b2MassData mass;
    body_->GetMassData(&mass);
    if (hasArea && mass.mass > 0.0f) {
        // Inertia about the origin grows linearly with density, like the mass.
        mass.I *= mass_ / mass.mass;
    } else {
        mass.center.SetZero();
        // With zero inertia Box2D uses an inverse inertia of zero, so torques and off-centre hits
        // do not turn the body.
        mass.I = 0.0f;
    }
    mass.mass = mass_;
    body_->SetMassData(&mass);
}

void RigidBody2D::ReattachColliders() {
    for (Collider2D* collider : Owner().GetComponentsInChildren<Collider2D>()) {
        // A descendant may have a nearer body of its own; its colliders belong there and are left
        // alone.
        if (collider->AttachedBody() == this) collider->MarkDirty();
    }
}

}  // namespace platform
