#include "game/balls/BarForceAdder.h"
#include "game/stats/RunStatistics.h"

#include "game/balls/BallParticle.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/feedback/HitParticle.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

namespace {
constexpr float kThrowUp = 7.0f;
// A contact this far right of the bar's x throws the ball straight at 2 to the right.
constexpr float kNeutralContactOffset = 0.15f;
constexpr float kBaseSideSpeed = 2.0f;
constexpr float kSideSpeedPerUnit = 2.0f;
constexpr float kHitParticleLifetime = 3.0f;
}  // namespace

void BarForceAdder::OnCollisionBegin(const platform::Collision2D& collision) {
    if (!ball) return;
    // The colliding object is the ball's root, where its body is.
    platform::SceneObject* colliding = collision.object;
    platform::RigidBody2D* body = collision.rigidbody;
    if (!colliding || !body || collision.contacts.empty()) return;
    ++RunStatistics::Current().barHits;
    const float barX = Owner().Position().x;
    const platform::Vec2 contact = collision.contacts.front();
    // Replaces the velocity: the further right the contact, the further right the throw.
    body->SetVelocity({kBaseSideSpeed - kSideSpeedPerUnit * (barX + kNeutralContactOffset - contact.x), kThrowUp});
    // A burst in the ball's trail colour, or in the template's own without an active trail.
    BallsManager* manager = BallsManager::instance.Get();
    if (platform::SceneObject* burst =
            manager ? manager->HitParticle.Instantiate({contact.x, contact.y, 0.0f}) : nullptr) {
        HitParticle* hit = burst->GetComponent<HitParticle>();
        if (const BallParticle* trail = colliding->GetComponentInChildren<BallParticle>(); trail && hit) {
            hit->CloneColor(trail->currentColor);
        }
        platform::Destroy(burst, kHitParticleLifetime);
    }
    // The flight timer starts over.
    if (BallProperty* property = colliding->GetComponent<BallProperty>())
        property->suicideTimer = property->suicideTime;
}

}  // namespace vellix
