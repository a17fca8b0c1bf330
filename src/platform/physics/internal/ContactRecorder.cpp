/*
 * Collects contacts while Box2D steps and hands them over afterwards. BeginContact finds the
 * components through the user data, sets the bounce, passes over carried pairs and appends the
 * rest to began_. TakeInto also drops unused carried pairs, which would otherwise swallow a later,
 * genuine contact.
 */
#include "platform/physics/internal/ContactRecorder.h"

#include <algorithm>

#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"

namespace platform {
namespace {

Collider2D* ColliderOf(b2Fixture& fixture) { return reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer); }

RigidBody2D* BodyOf(b2Fixture& fixture) {
    return reinterpret_cast<RigidBody2D*>(fixture.GetBody()->GetUserData().pointer);
}

}  // namespace

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture& fixtureA = *contact->GetFixtureA();
    b2Fixture& fixtureB = *contact->GetFixtureB();
    Collider2D* colliderA = ColliderOf(fixtureA);
    Collider2D* colliderB = ColliderOf(fixtureB);
    if (!colliderA || !colliderB) return;
    // Box2D mixed the bounce as the higher of the two; a dampening surface asks for the lower.
    contact->SetRestitution(Collider2D::ContactBounciness(*colliderA, *colliderB));
    // Only the report is left out for a carried pair; its bounce is set above because the Box2D
    // contact itself is new.
    if (!carried_.empty() && TakeCarried(colliderA, colliderB)) return;

    RecordedContact& recorded = began_.emplace_back();
    recorded.colliderA = colliderA;
    recorded.colliderB = colliderB;
    recorded.bodyA = BodyOf(fixtureA);
    recorded.bodyB = BodyOf(fixtureB);
    recorded.trigger = fixtureA.IsSensor() || fixtureB.IsSensor();
    // Box2D computes no manifold for sensors, so there are no points to record.
    if (recorded.trigger) return;

    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    recorded.pointCount = contact->GetManifold()->pointCount;
    for (int i = 0; i < recorded.pointCount; ++i)
        recorded.points[static_cast<std::size_t>(i)] = units_.ToWorld(manifold.points[i]);
}

void ContactRecorder::TakeInto(std::vector<RecordedContact>& contacts) {
    contacts.clear();
    // Swapping gives the caller's emptied buffer to the next recording, so its capacity is used
    // again.
    contacts.swap(began_);
    carried_.clear();
}

bool ContactRecorder::TakeCarried(const Collider2D* a, const Collider2D* b) {
    const auto found = std::find_if(carried_.begin(), carried_.end(), [a, b](const auto& pair) {
        // The pair may come back with its sides exchanged, so both orders match.
        return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
    });
    if (found == carried_.end()) return false;
    // One entry answers one beginning: a pair carried twice silences two contacts.
    carried_.erase(found);
    return true;
}

}  // namespace platform
