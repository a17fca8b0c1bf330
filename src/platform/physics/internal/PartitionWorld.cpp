/*
 * Runs a Box2D world of its own that holds copies of bodies living elsewhere. Mirror makes or
 * updates a copy, and the follow methods bring over later changes of state, pose, motion and
 * material. Entries in copies_ pair source bodies and fixtures with their copies by raw pointer,
 * so remade fixtures must be announced through Mirror and a source must be unmirrored before it is
 * freed. Step runs this world with sieve_ listening to its contacts.
 */
#include "platform/physics/internal/PartitionWorld.h"

#include <algorithm>

#include "platform/physics/Collider2D.h"

namespace platform {
namespace {

bool SamePose(const b2Transform& a, const b2Transform& b) {
    // The comparison is exact on purpose: with a tolerance, a small move would leave the copy
    // slightly off its source.
    return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

const Collider2D* ColliderOf(const b2Fixture& fixture) {
    return reinterpret_cast<const Collider2D*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
}

}  // namespace

PartitionWorld::PartitionWorld(b2Vec2 gravity, bool allowSleeping, ContactRecorder& recorder,
                               const TunnellingJudge& judge, b2ContactFilter& filter, float stepSeconds)
    : sieve_(recorder, judge), world_(gravity) {
    sieve_.SetStepSeconds(stepSeconds);
    // The world keeps plain pointers to the sieve and the filter, so both must stay alive and in
    // place while it steps.
    world_.SetContactListener(&sieve_);
    world_.SetContactFilter(&filter);
    world_.SetAllowSleeping(allowSleeping);
}

bool PartitionWorld::Step(float seconds, int velocityIterations, int positionIterations, bool continuous) {
    world_.SetContinuousPhysics(continuous);
    // The sieve is prepared before Box2D starts calling it and restored after the step; the answer
    // returned is its state by then, not the argument.
    sieve_.BeginStep(continuous);
    world_.Step(seconds, velocityIterations, positionIterations);
    sieve_.Restore();
    return sieve_.Continuous();
}

// The result points into copies_, so adding or erasing an entry makes it invalid.
PartitionWorld::Copy* PartitionWorld::Find(const b2Body& source) {
    const auto found =
        std::find_if(copies_.begin(), copies_.end(), [&source](const Copy& copy) { return copy.source == &source; });
    return found == copies_.end() ? nullptr : &*found;
}

void PartitionWorld::Mirror(const b2Body& source, bool fixturesRemade) {
    Copy* found = Find(source);
    if (!found) {
        Copy& made = copies_.emplace_back();
        MakeCopy(source, made);
        return;
    }
    // The stored source fixtures may already be freed here, so the filter loop below must not read
    // them; the copy is made anew in the same entry.
    if (fixturesRemade) {
        world_.DestroyBody(found->copy);
        MakeCopy(source, *found);
        return;
    }
    if (found->copy->GetType() != source.GetType()) found->copy->SetType(source.GetType());
    for (auto& [model, fixture] : found->fixtures) {
        const b2Filter& filter = model->GetFilterData();
        const b2Filter& had = fixture->GetFilterData();
        if (filter.groupIndex != had.groupIndex || filter.categoryBits != had.categoryBits ||
            filter.maskBits != had.maskBits) {
            // Box2D filters a fixture's contacts again after this call, so it is made only when a
            // value differs.
            fixture->SetFilterData(filter);
        }
    }
}

void PartitionWorld::Unmirror(const b2Body& source) {
    Copy* found = Find(source);
    if (!found) return;
    world_.DestroyBody(found->copy);
    // Subtracting the start of the storage turns the pointer into an index: the third entry gives
    // 2.
    copies_.erase(copies_.begin() + (found - copies_.data()));
}

void PartitionWorld::MakeCopy(const b2Body& source, Copy& copy) {
    b2BodyDef definition;
    definition.type = source.GetType();
    definition.position = source.GetPosition();
    definition.angle = source.GetAngle();
    definition.linearVelocity = source.GetLinearVelocity();
    definition.angularVelocity = source.GetAngularVelocity();
    definition.awake = source.IsAwake();
    definition.enabled = source.IsEnabled();
    definition.bullet = source.IsBullet();
    // The copy carries the source's user data, so contacts in this world lead to the same
    // components. The cast is needed because Box2D's getter is not const.
    definition.userData = const_cast<b2Body&>(source).GetUserData();
    copy.source = &source;
    copy.copy = world_.CreateBody(&definition);
    // When an entry is used again it still lists fixtures that went with the destroyed copy.
    copy.fixtures.clear();
    for (const b2Fixture* fixture = source.GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2FixtureDef made;
        made.shape = fixture->GetShape();  // Box2D copies the shape
        made.friction = fixture->GetFriction();
        made.restitution = fixture->GetRestitution();
        made.restitutionThreshold = fixture->GetRestitutionThreshold();
        made.density = fixture->GetDensity();
        made.isSensor = fixture->IsSensor();
        made.filter = fixture->GetFilterData();
        made.userData = const_cast<b2Fixture*>(fixture)->GetUserData();
        copy.fixtures.emplace_back(fixture, copy.copy->CreateFixture(&made));
    }
}

void PartitionWorld::FollowSources() {
    for (const Copy& entry : copies_) {
        const b2Body& source = *entry.source;
        b2Body& copy = *entry.copy;
        if (source.IsEnabled() != copy.IsEnabled()) copy.SetEnabled(source.IsEnabled());
        if (!SamePose(source.GetTransform(), copy.GetTransform())) {
            // A copy is placed directly, not moved by velocity, so it takes the source's exact
            // pose whatever the distance.
            copy.SetTransform(source.GetPosition(), source.GetAngle());
            // A moved wall must not leave sleeping bodies hanging in the air, here as in the first world.
            if (copy.GetType() == b2_staticBody) {
                for (b2ContactEdge* edge = copy.GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
            }
        }
        if (copy.GetType() != b2_kinematicBody) continue;
        // The sleep state goes first, and a sleeping source stops here: Box2D clears the velocity
        // of a body put to sleep and wakes a body given a non-zero one.
        if (source.IsAwake() != copy.IsAwake()) copy.SetAwake(source.IsAwake());
        if (!source.IsAwake()) continue;
        copy.SetLinearVelocity(source.GetLinearVelocity());
        copy.SetAngularVelocity(source.GetAngularVelocity());
    }
}

void PartitionWorld::FollowMaterial(const b2Body& source, const Collider2D& collider) {
    Copy* found = Find(source);
    if (!found) return;
    for (auto& [model, fixture] : found->fixtures) {
        // A body can carry fixtures of several colliders; only those of the changed one are
        // updated.
        if (ColliderOf(*model) != &collider) continue;
        fixture->SetFriction(model->GetFriction());
        fixture->SetRestitution(model->GetRestitution());
    }
    // Box2D mixes friction and bounce when a contact is created and keeps the result, so contacts
    // that already exist need refreshing too.
    Collider2D::RefreshContacts(*found->copy, collider);
}

bool PartitionWorld::IsMirror(const b2Body& body) const {
    // The test is against the copies, so a source body from the other world gives false.
    return std::any_of(copies_.begin(), copies_.end(), [&body](const Copy& copy) { return copy.copy == &body; });
}

}  // namespace platform
