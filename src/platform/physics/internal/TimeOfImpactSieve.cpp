#include "platform/physics/internal/TimeOfImpactSieve.h"

#include <cmath>

#include "platform/physics/internal/ContactRecorder.h"
#include "platform/physics/internal/ShapeExtent.h"
#include "platform/physics/internal/TunnellingJudge.h"

namespace platform {
namespace {

// A body whose centre stays short of the middle of the shape it meets is pushed back out on the
// side it came from; the margin keeps clear of that limit, as the judge of continuous steps does.
constexpr float kMargin = 0.9f;

bool Moves(const b2Body& body) { return body.GetType() != b2_staticBody && body.IsAwake(); }

/// How far the fixture's shape swings in a step as its body turns, physics units.
float SwingTravel(const b2Fixture& fixture, float stepSeconds) {
    const b2Body& body = *fixture.GetBody();
    const float turn = std::fabs(body.GetAngularVelocity()) * stepSeconds;
    return turn > 0.0f ? turn * ShapeSwing(*fixture.GetShape(), body.GetLocalCenter()) : 0.0f;
}

}  // namespace

void TimeOfImpactSieve::BeginContact(b2Contact* contact) { recorder_.BeginContact(contact); }

void TimeOfImpactSieve::PostSolve(b2Contact* contact, const b2ContactImpulse* /*impulse*/) {
    if (!continuous_) WatchSpeed(*contact);
    if (continuous_) Sieve(*contact);
}

void TimeOfImpactSieve::WatchSpeed(b2Contact& contact) {
    b2Body& bodyA = *contact.GetFixtureA()->GetBody();
    b2Body& bodyB = *contact.GetFixtureB()->GetBody();
    const bool fast =
        (Moves(bodyA) && judge_.MayTunnel(bodyA, false)) || (Moves(bodyB) && judge_.MayTunnel(bodyB, false));
    if (!fast) return;
    continuous_ = true;
    ++switchedOn_;
    bodyA.GetWorld()->SetContinuousPhysics(true);
}

void TimeOfImpactSieve::Sieve(b2Contact& contact) {
    const b2Fixture& fixtureA = *contact.GetFixtureA();
    const b2Fixture& fixtureB = *contact.GetFixtureB();
    const b2Body& bodyA = *fixtureA.GetBody();
    const b2Body& bodyB = *fixtureB.GetBody();
    if (bodyA.IsBullet() || bodyB.IsBullet()) return;
    // Only pairs with a still body are looked at by the pass; others cost nothing to keep.
    if (bodyA.GetType() == b2_dynamicBody && bodyB.GetType() == b2_dynamicBody) return;
    const float travel = (bodyA.GetLinearVelocity() - bodyB.GetLinearVelocity()).Length() * stepSeconds_ +
                         SwingTravel(fixtureA, stepSeconds_) + SwingTravel(fixtureB, stepSeconds_);
    const float allowed = kMargin * (ShapeExtent(*fixtureA.GetShape()) + ShapeExtent(*fixtureB.GetShape()));
    if (travel >= allowed) return;
    contact.SetEnabled(false);
    switchedOff_.push_back(&contact);
    ++sieved_;
}

void TimeOfImpactSieve::Restore() {
    // No contact is destroyed inside a step, so every one switched off in it is still there.
    for (b2Contact* contact : switchedOff_) contact->SetEnabled(true);
    switchedOff_.clear();
}

}  // namespace platform
