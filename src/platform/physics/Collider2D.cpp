/*
 * Turns a collider's settings into Box2D fixtures and keeps them in step with its object. Changes
 * that affect the shapes set a flag and queue the collider; before the next step the module calls
 * Rebuild if it is dirty, or CheckPose if only its transform changed. The shapes go on the body of
 * a RigidBody2D on the object or above it, or else on a static body that this collider creates and
 * destroys itself. Material and layer changes go straight to the existing fixtures. Rebuild hands
 * BuildShapes a single body, so other methods read that body from the first fixture.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "platform/core/Log.h"
#include "platform/physics/LayerContactFilter.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/internal/PhysicsUnits.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

// Friction and bounciness of a collider without a material.
const PhysicsMaterial2D kDefaultMaterial{};

}  // namespace

Collider2D::Collider2D() = default;

// A copy takes the settings; it gets fixtures of its own once attached.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other), material_(other.material_), trigger_(other.trigger_) {}

Collider2D::~Collider2D() = default;

void Collider2D::SetTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    MarkDirty();
}

void Collider2D::SetMaterial(PhysicsMaterialRef material) {
    material_ = std::move(material);
    // Nothing is built yet, so there is nothing to update: AddFixture reads the material when it
    // makes the fixtures.
    if (fixtures_.empty()) return;
    for (b2Fixture* fixture : fixtures_) {
        fixture->SetFriction(Friction());
        fixture->SetRestitution(Bounciness());
    }
    b2Body& body = *fixtures_.front()->GetBody();
    RefreshContacts(body, *this);
    // Copies of this body in side worlds have contacts of their own, which the call above does not
    // reach.
    if (module_) module_->MaterialChanged(body, *this);
}

void Collider2D::RefreshContacts(b2Body& body, const Collider2D& collider) {
    // Box2D mixes the two materials when a contact is made: refresh the contacts already touching.
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        const auto isOurs = [&collider](b2Fixture* fixture) {
            return reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer) == &collider;
        };
        if (!isOurs(contact->GetFixtureA()) && !isOurs(contact->GetFixtureB())) continue;
        // Mixes the friction again from both fixtures: 0.4 against 0.9 gives sqrt(0.36) = 0.6.
        contact->ResetFriction();
        const auto* a = reinterpret_cast<const Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
        const auto* b = reinterpret_cast<const Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
        // ResetRestitution takes the higher bounciness and knows nothing of dampens, so the mix is
        // set by hand when both colliders are known.
        if (a && b) contact->SetRestitution(ContactBounciness(*a, *b));
        else contact->ResetRestitution();
    }
}

float Collider2D::ContactBounciness(const Collider2D& a, const Collider2D& b) {
    // One dampening side is enough: 0.8 against 0.2 gives 0.2 if either material dampens,
    // otherwise 0.8.
    const bool dampened = (a.material_ && a.material_->dampens) || (b.material_ && b.material_->dampens);
    return dampened ? std::min(a.Bounciness(), b.Bounciness()) : std::max(a.Bounciness(), b.Bounciness());
}

float Collider2D::Friction() const { return (material_ ? *material_ : kDefaultMaterial).friction; }

float Collider2D::Bounciness() const { return (material_ ? *material_ : kDefaultMaterial).bounciness; }

RigidBody2D* Collider2D::AttachedBody() const {
    if (!OwnerPointer()) return nullptr;
    return Owner().GetComponentInParent<RigidBody2D>();
}

void Collider2D::OnAttached() {
    if (Owner().ActiveInHierarchy()) MarkDirty();
}

void Collider2D::OnActiveChanged(bool activeInHierarchy) {
    if (activeInHierarchy) {
        MarkDirty();
        return;
    }
    // Deactivation removes the shapes at once instead of waiting in the queue for the next step.
    DestroyFixtures();
    DestroyStaticBody();
}

void Collider2D::OnEnabledChanged() { MarkDirty(); }

void Collider2D::OnTransformChanged() {
    if (!module_) return;
    // A full rebuild is often needless: a child carried along by its body keeps its place on that
    // body.
    poseCheck_ = true;
    Queue();
}

void Collider2D::OnLayerChanged() { ApplyFilter(); }

void Collider2D::OnDetached() {
    // Must come before RemoveCollider, which clears module_: DestroyStaticBody uses module_
    // without a null check.
    DestroyFixtures();
    DestroyStaticBody();
    if (module_) module_->RemoveCollider(*this);
}

void Collider2D::MarkDirty() {
    dirty_ = true;
    Queue();
}

void Collider2D::Queue() {
    // Registers with the module on first use. Without a module the flags stay set but queued_ does
    // not, so a later call tries again.
    if (!module_) {
        module_ = PhysicsModule::Current();
        if (!module_) return;
        module_->AddCollider(*this);
    }
    if (queued_) return;
    queued_ = true;
    module_->QueueColliderUpdate(*this);
}

void Collider2D::Rebuild() {
    dirty_ = false;
    poseCheck_ = false;
    DestroyFixtures();
    builtOn_ = nullptr;
    if (!module_ || !IsActiveAndEnabled()) {
        DestroyStaticBody();
        return;
    }
    const SceneObject* bodyObject = &Owner();
    b2Body* body = BodyToAttachTo(bodyObject);
    // A collider that has found a RigidBody2D gives up its own static body; the two are not kept
    // side by side.
    if (body) DestroyStaticBody();
    else body = EnsureStaticBody();
    builtOn_ = body;
    built_ = ShapeMapping(Owner(), *bodyObject, module_->Units());
    if (!built_.IsDegenerate()) BuildShapes(*body, built_);
    // Box2D recomputes the mass from the densities as fixtures are added, so ApplyMass has to
    // follow the last shape. Our own static body carries no user data and is skipped.
    if (auto* rigidbody = reinterpret_cast<RigidBody2D*>(body->GetUserData().pointer)) rigidbody->ApplyMass();
}

void Collider2D::CheckPose() {
    poseCheck_ = false;
    if (!module_ || !IsActiveAndEnabled()) return;
    const SceneObject* bodyObject = &Owner();
    b2Body* body = BodyToAttachTo(bodyObject);
    if (!body) body = staticBody_;
    // No body yet, or another one than the shapes were built for: comparing mappings would be
    // meaningless, so build afresh.
    if (!body || body != builtOn_) {
        Rebuild();
        return;
    }
    // Our own static body follows the object, so a plain move or turn needs no new fixtures.
    if (body == staticBody_) {
        body->SetTransform(module_->Units().ToPhysics(Owner().Position()), PhysicsUnits::ToRadians(Owner().Rotation()));
        WakeTouching(*body);
    }
    // Rebuilds only if the mapping from object to body differs from the one built with, for
    // example after the object is scaled.
    if (!ShapeMapping(Owner(), *bodyObject, module_->Units()).SameAs(built_)) Rebuild();
}

void Collider2D::WakeTouching(b2Body& body) {
    // Box2D moves a static body without waking what rests on it; a moved wall must not leave
    // sleeping balls hanging in the air.
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
}

b2Body* Collider2D::BodyToAttachTo(const SceneObject*& bodyObject) const {
    RigidBody2D* rigidbody = AttachedBody();
    if (!rigidbody || !rigidbody->Native()) return nullptr;
    // Written only on success: callers preset it to the collider's own object, which stays right
    // for the static case.
    bodyObject = &rigidbody->Owner();
    return rigidbody->Native();
}

b2Body* Collider2D::EnsureStaticBody() {
    if (staticBody_) return staticBody_;
    b2BodyDef definition;
    definition.type = b2_staticBody;
    definition.position = module_->Units().ToPhysics(Owner().Position());
    definition.angle = PhysicsUnits::ToRadians(Owner().Rotation());
    staticBody_ = module_->World().CreateBody(&definition);
    return staticBody_;
}

void Collider2D::DestroyStaticBody() {
    if (!staticBody_) return;
    // Order matters: the fixtures go while their body still exists, then the module drops its
    // notes and copies of the body, and only then is it destroyed. DestroyFixtures itself notes
    // the body again, so StillBodyGone must follow it.
    DestroyFixtures();
    module_->StillBodyGone(*staticBody_);
    module_->World().DestroyBody(staticBody_);
    if (builtOn_ == staticBody_) builtOn_ = nullptr;
    staticBody_ = nullptr;
}

void Collider2D::DestroyFixtures() {
    if (fixtures_.empty()) return;
    b2Body* body = fixtures_.front()->GetBody();
    for (b2Fixture* fixture : fixtures_) body->DestroyFixture(fixture);
    fixtures_.clear();
    // Removing fixtures makes Box2D recompute the mass as well.
    if (auto* rigidbody = reinterpret_cast<RigidBody2D*>(body->GetUserData().pointer)) rigidbody->ApplyMass();
    if (module_) module_->FixturesRemade(*body);
}

// Forgets the pointers without calling Box2D, since the fixtures go with their body. With builtOn_
// null, the next CheckPose rebuilds.
void Collider2D::DropFixtures() {
    fixtures_.clear();
    builtOn_ = nullptr;
}

void Collider2D::AddFixture(b2Body& body, const b2Shape& shape) {
    b2FixtureDef definition;
    // CreateFixture clones the shape, so the caller may pass a local one.
    definition.shape = &shape;
    definition.density = 1.0f;  // the body's mass is set explicitly; density only shapes its inertia
    definition.friction = Friction();
    definition.restitution = Bounciness();
    // Bounces below 1 world unit/s are absorbed, whatever the length scale.
    definition.restitutionThreshold = module_->Units().ToPhysics(1.0f);
    definition.isSensor = trigger_;
    definition.filter = LayerContactFilter::FilterForLayer(FilterLayer());
    // Contact code casts this back to Collider2D to find the collider behind a fixture.
    definition.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    fixtures_.push_back(body.CreateFixture(&definition));
    module_->FixturesRemade(body);
}

void Collider2D::ApplyFilter() {
    if (fixtures_.empty()) return;
    const b2Filter filter = LayerContactFilter::FilterForLayer(FilterLayer());
    for (b2Fixture* fixture : fixtures_) fixture->SetFilterData(filter);
    // On another layer the shapes meet other shapes.
    if (module_) module_->ShapesChanged(*fixtures_.front()->GetBody());
}

int Collider2D::FilterLayer() const {
    const int layer = Owner().Layer();
    if (layer >= 0 && layer < PhysicsLayers::kCount) return layer;
    // Later calls fall back to layer 0 silently, so a collider on layer 40 does not log at every
    // filter refresh.
    if (layerWarned_) return 0;
    layerWarned_ = true;
    Log::Warning("Object '" + Owner().Name() + "' is on physics layer " + std::to_string(layer) +
                 ", outside 0..31: its colliders use Default");
    return 0;
}

}  // namespace platform
