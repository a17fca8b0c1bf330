#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/physics/internal/TimeOfImpactSieve.h"

namespace platform {

class Collider2D;
class ContactRecorder;
class TunnellingJudge;

/// One Box2D world of the physics, with its own contact listener. The first world holds every
/// body but the field-only ones (dynamic bodies that collide with nothing that moves); those go
/// to side worlds, which hold copies of the still (static and kinematic) bodies they may touch,
/// so that the broad phase never pairs two field-only bodies. A copy carries the same user data
/// as its source (collider and body components), so its contacts read as the source's.
class PartitionWorld {
public:
    PartitionWorld(b2Vec2 gravity, bool allowSleeping, ContactRecorder& recorder, const TunnellingJudge& judge,
                   b2ContactFilter& filter, float stepSeconds);
    PartitionWorld(const PartitionWorld&) = delete;
    PartitionWorld& operator=(const PartitionWorld&) = delete;

    b2World& World() { return world_; }
    TimeOfImpactSieve& Sieve() { return sieve_; }

    /// Steps the world, with time of impact or without (a contact may still switch it on).
    /// True when the step ran time of impact.
    bool Step(float seconds, int velocityIterations, int positionIterations, bool continuous);

    /// Copies source (a still body of the first world) here, fixtures and all. A copy made before
    /// follows its source's type and filters in place while the source keeps the same fixtures (so
    /// that its contacts go on as the source's do), and is made again when they were remade.
    void Mirror(const b2Body& source, bool fixturesRemade);
    /// Drops the copy of source, if there is one.
    void Unmirror(const b2Body& source);
    /// Gives every copy its source's pose, velocity and state, for the coming step.
    void FollowSources();
    /// Gives the copies of collider's fixtures the friction and bounce of the source fixtures, and
    /// the contacts already touching them the new mix.
    void FollowMaterial(const b2Body& source, const Collider2D& collider);
    /// True when body is a copy made here.
    bool IsMirror(const b2Body& body) const;

    /// Bodies of the registry placed here (copies not counted).
    std::size_t OwnBodies() const { return ownBodies_; }
    void AddOwnBody() { ++ownBodies_; }
    void RemoveOwnBody() { --ownBodies_; }

    /// Whether the coming step runs time of impact (decided by the physics before it).
    bool fastNext = false;

private:
    struct Copy {
        const b2Body* source;
        b2Body* copy;
        std::vector<std::pair<const b2Fixture*, b2Fixture*>> fixtures;  ///< source's, copy's
    };
    void MakeCopy(const b2Body& source, Copy& copy);
    Copy* Find(const b2Body& source);

    TimeOfImpactSieve sieve_;
    std::vector<Copy> copies_;  ///< in the order they were made, so that every run builds the same world
    std::size_t ownBodies_ = 0;
    b2World world_;  // last: destroyed first, before the listener it points at
};

}  // namespace platform
