#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "platform/physics/internal/PhysicsUnits.h"
#include "platform/physics/internal/RecordedContact.h"

namespace platform {

/// The world's contact listener: it only writes down the contacts that begin, because Box2D
/// forbids changing the world inside its callbacks. Pre- and post-solve are left to Box2D's empty
/// defaults, since Box2D calls them for every touching contact of every step.
class ContactRecorder : public b2ContactListener {
public:
    explicit ContactRecorder(const PhysicsUnits& units) : units_(units) {}

    /// Records the pair, and for solid contacts the world points; sets the contact's bounce from the
    /// two materials (Box2D calls this inside its step, before it solves the contact).
    void BeginContact(b2Contact* contact) override;

    /// Hands over what began since the last call and starts a fresh list.
    void TakeInto(std::vector<RecordedContact>& contacts);

private:
    const PhysicsUnits& units_;
    std::vector<RecordedContact> began_;
};

}  // namespace platform
