#pragma once

#include <vector>

#include "platform/physics/internal/RecordedContact.h"

namespace platform {

class Collider2D;
class Collision2D;
class RigidBody2D;
class SceneObject;

/// Hands the contacts that began in a step to the behaviours of both parties: each party's
/// collider object, and its body's object when that is another one. Hooks run one after the other
/// and may change anything; a contact whose parties are destroyed or queued for destruction by
/// then is skipped.
class ContactDelivery {
public:
    /// Delivers every contact, in the order they began.
    static void DeliverAll(const std::vector<RecordedContact>& contacts);

private:
    struct Party {
        const Ref<Collider2D>& collider;
        const Ref<RigidBody2D>& body;
    };
    static void Deliver(const RecordedContact& contact, Party self, Party other);
    static void DeliverToObject(const RecordedContact& contact, SceneObject& object, Party self, Party other);
    static bool StillLive(const RecordedContact& contact);
    static Collision2D MakeCollision(const RecordedContact& contact, Party self, Party other);
};

}  // namespace platform
