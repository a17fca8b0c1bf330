#pragma once

#include <box2d/box2d.h>

#include <utility>
#include <vector>

#include "platform/physics/internal/PhysicsUnits.h"
#include "platform/physics/internal/RecordedContact.h"

namespace platform {

class Collider2D;

/// The world's contact listener: it only writes down the contacts that begin, because Box2D
/// forbids changing the world inside its callbacks. Pre- and post-solve are left to Box2D's empty
/// defaults, since Box2D calls them for every touching contact of every step.
class ContactRecorder : public b2ContactListener {
public:
    explicit ContactRecorder(const PhysicsUnits& units) : units_(units) {}

    /// Records the pair, and for solid contacts the world points; sets the contact's bounce from the
    /// two materials (Box2D calls this inside its step, before it solves the contact).
    void BeginContact(b2Contact* contact) override;

    /// Hands over what began since the last call and starts a fresh list; forgets the carried pairs.
    void TakeInto(std::vector<RecordedContact>& contacts);

    /// The two colliders touched before their body was moved to another world: their contact
    /// beginning again there in the coming step goes on the old one and is not recorded.
    void Carry(const Collider2D* a, const Collider2D* b) { carried_.emplace_back(a, b); }

private:
    /// True (and forgotten) when the pair was carried.
    bool TakeCarried(const Collider2D* a, const Collider2D* b);

    const PhysicsUnits& units_;
    std::vector<RecordedContact> began_;
    std::vector<std::pair<const Collider2D*, const Collider2D*>> carried_;
};

}  // namespace platform
