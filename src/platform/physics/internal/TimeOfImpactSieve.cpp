#include "platform/physics/internal/TimeOfImpactSieve.h"

#include "platform/physics/internal/ContactRecorder.h"
#include "platform/physics/internal/ShapeExtent.h"

namespace platform {
namespace {

// A body whose centre stays short of the middle of the shape it meets is pushed back out on the
// side it came from; the margin keeps clear of that limit, as the physics' choice of continuous
// steps does.
constexpr float kMargin = 0.9f;

}  // namespace

void TimeOfImpactSieve::BeginContact(b2Contact* contact) { recorder_.BeginContact(contact); }

void TimeOfImpactSieve::PostSolve(b2Contact* contact, const b2ContactImpulse* /*impulse*/) {
    const b2Fixture& fixtureA = *contact->GetFixtureA();
    const b2Fixture& fixtureB = *contact->GetFixtureB();
    const b2Body& bodyA = *fixtureA.GetBody();
    const b2Body& bodyB = *fixtureB.GetBody();
    if (bodyA.IsBullet() || bodyB.IsBullet()) return;
    // Only pairs with a still body are looked at by the pass; others cost nothing to keep.
    if (bodyA.GetType() == b2_dynamicBody && bodyB.GetType() == b2_dynamicBody) return;
    const float travel = (bodyA.GetLinearVelocity() - bodyB.GetLinearVelocity()).Length() * stepSeconds_;
    const float allowed = kMargin * (ShapeExtent(*fixtureA.GetShape()) + ShapeExtent(*fixtureB.GetShape()));
    if (travel >= allowed) return;
    contact->SetEnabled(false);
    switchedOff_.push_back(contact);
    ++sieved_;
}

void TimeOfImpactSieve::Restore() {
    // No contact is destroyed inside a step, so every one switched off in it is still there.
    for (b2Contact* contact : switchedOff_) contact->SetEnabled(true);
    switchedOff_.clear();
}

}  // namespace platform
