/*
 * Turns recorded contacts into behaviour calls. Each contact is told twice, once from each side
 * with self and other swapped; Deliver picks the objects to tell and DeliverToObject walks their
 * behaviours. Because a hook can destroy either party, the contact's liveness is asked again
 * before each hook, through the record's Ref handles.
 */
#include "platform/physics/internal/ContactDelivery.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

/// Gone, or going at the end of the frame (it or an ancestor was destroyed).
bool Leaving(const SceneObject* object) {
    for (; object; object = object->Parent()) {
        if (object->IsDestroyed() || object->DestroyQueued()) return true;
    }
    return false;
}

bool Leaving(const Component* component) {
    // A null component counts as leaving, so callers can pass the result of Get() unchecked.
    return !component || component->IsDestroyed() || Leaving(component->OwnerPointer());
}

}  // namespace

void ContactDelivery::DeliverAll(const std::vector<RecordedContact>& contacts) {
    for (const RecordedContact& contact : contacts) {
        if (!StillLive(contact)) continue;
        Deliver(contact, {contact.colliderA, contact.bodyA}, {contact.colliderB, contact.bodyB});
        Deliver(contact, {contact.colliderB, contact.bodyB}, {contact.colliderA, contact.bodyA});
    }
}

bool ContactDelivery::StillLive(const RecordedContact& contact) {
    if (Leaving(contact.colliderA.Get()) || Leaving(contact.colliderB.Get())) return false;
    // A body that was there when the contact began must still be there.
    if (contact.bodyA.Block() && Leaving(contact.bodyA.Get())) return false;
    if (contact.bodyB.Block() && Leaving(contact.bodyB.Get())) return false;
    return true;
}

// Each behaviour call is preceded by a liveness check (DeliverToObject): a hook may destroy either
// party at any point.
void ContactDelivery::Deliver(const RecordedContact& contact, Party self, Party other) {
    SceneObject& colliderObject = self.collider->Owner();
    DeliverToObject(contact, colliderObject, self, other);
    // With a collider on a child and the body on its parent, both objects are told; when they are
    // the same object, it is told once.
    if (RigidBody2D* body = self.body.Get(); body && &body->Owner() != &colliderObject) {
        DeliverToObject(contact, body->Owner(), self, other);
    }
}

void ContactDelivery::DeliverToObject(const RecordedContact& contact, SceneObject& object, Party self, Party other) {
    // Hooks may add components; those wait for the next contact.
    const std::size_t count = object.Components().size();
    for (std::size_t i = 0; i < count; ++i) {
        // The component is fetched by index in each round, because a hook that adds one may move
        // the list's storage.
        auto* behaviour = dynamic_cast<Behaviour*>(object.Components()[i].get());
        if (!behaviour || !behaviour->Created() || !behaviour->IsActiveAndEnabled()) continue;
        // Returning, not continuing, ends the delivery to this object's remaining behaviours once
        // a party is leaving.
        if (!StillLive(contact)) return;
        if (contact.trigger) {
            Collider2D& entering = *other.collider;
            Scene::Guard(*behaviour, "OnTriggerBegin", [behaviour, &entering] { behaviour->OnTriggerBegin(entering); });
        } else {
            // The lambda below refers to this local, so it has to run before Guard returns.
            const Collision2D collision = MakeCollision(contact, self, other);
            Scene::Guard(*behaviour, "OnCollisionBegin",
                         [behaviour, &collision] { behaviour->OnCollisionBegin(collision); });
        }
    }
}

// The result is seen from self: collider and rigidbody are the other party's, while otherCollider
// is self's own.
Collision2D ContactDelivery::MakeCollision(const RecordedContact& contact, Party self, Party other) {
    Collision2D collision;
    collision.collider = other.collider.Get();
    collision.otherCollider = self.collider.Get();
    collision.rigidbody = other.body.Get();
    // A party without a body is represented by its collider's object.
    collision.object = collision.rigidbody ? &collision.rigidbody->Owner() : &collision.collider->Owner();
    collision.contacts.Assign(contact.points, contact.pointCount);
    return collision;
}

}  // namespace platform
