#include "platform/physics/internal/TunnellingJudge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/internal/ShapeExtent.h"

namespace platform {
namespace {

constexpr float kNone = std::numeric_limits<float>::max();
// A body whose centre stays short of the middle of the shape it meets is pushed back out on the
// side it came from; the margin keeps clear of that limit.
constexpr float kMargin = 0.9f;

int LayerOf(const b2Fixture& fixture) {
    const int layer = fixture.GetFilterData().groupIndex;
    return layer >= 0 && layer < PhysicsLayers::kCount ? layer : 0;
}

bool IsStill(const b2Body& body) { return body.GetType() != b2_dynamicBody; }

}  // namespace

TunnellingJudge::TunnellingJudge() {
    stillOnLayer_.fill(kNone);
    anyOnLayer_.fill(kNone);
    RefreshLimits();
}

void TunnellingJudge::Rescan(const b2World& world) {
    stillOnLayer_.fill(kNone);
    anyOnLayer_.fill(kNone);
    widestSwing_ = 0.0f;
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) Learn(*fixture);
    }
    RefreshLimits();
}

bool TunnellingJudge::Learn(const b2Fixture& fixture) {
    if (fixture.IsSensor()) return false;
    const b2Body& body = *fixture.GetBody();
    const auto layer = static_cast<std::size_t>(LayerOf(fixture));
    const float extent = ShapeExtent(*fixture.GetShape());
    widestSwing_ = std::max(widestSwing_, ShapeSwing(*fixture.GetShape(), body.GetLocalCenter()));
    bool tighter = false;
    if (extent < anyOnLayer_[layer]) {
        anyOnLayer_[layer] = extent;
        tighter = true;
    }
    if (IsStill(body) && extent < stillOnLayer_[layer]) {
        stillOnLayer_[layer] = extent;
        tighter = true;
    }
    if (tighter) RefreshLimits();
    return tighter;
}

void TunnellingJudge::RefreshLimits() {
    layerVersion_ = PhysicsLayers::Version();
    thinnestAny_ = kNone;
    for (int layer = 0; layer < kLayers; ++layer) {
        const std::uint32_t mask = PhysicsLayers::CollisionMask(layer);
        float still = kNone;
        float any = kNone;
        for (int other = 0; other < kLayers; ++other) {
            if ((mask & (1u << static_cast<unsigned>(other))) == 0) continue;
            still = std::min(still, stillOnLayer_[static_cast<std::size_t>(other)]);
            any = std::min(any, anyOnLayer_[static_cast<std::size_t>(other)]);
        }
        stillLimit_[static_cast<std::size_t>(layer)] = still;
        anyLimit_[static_cast<std::size_t>(layer)] = any;
        thinnestAny_ = std::min(thinnestAny_, anyOnLayer_[static_cast<std::size_t>(layer)]);
    }
}

bool TunnellingJudge::SetKinematicTravel(float travel) {
    const bool grew = travel > kinematicTravel_;
    kinematicTravel_ = travel;
    return grew;
}

float TunnellingJudge::Travel(const b2Body& body, bool beforeStep) const {
    float speed = body.GetLinearVelocity().Length();
    if (beforeStep && body.GetType() == b2_dynamicBody)
        speed += stepSeconds_ * gravity_ * std::fabs(body.GetGravityScale());
    float travel = speed * stepSeconds_;
    const float turn = std::fabs(body.GetAngularVelocity()) * stepSeconds_;
    if (turn > 0.0f) {
        float swing = 0.0f;
        for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            if (!fixture->IsSensor()) swing = std::max(swing, ShapeSwing(*fixture->GetShape(), body.GetLocalCenter()));
        }
        travel += turn * swing;
    }
    return travel;
}

bool TunnellingJudge::MayTunnel(const b2Body& body, bool beforeStep) const {
    if (body.GetType() == b2_staticBody) return false;
    // Most bodies are far too slow to matter: judged against the thinnest shapes of all first.
    const float counted = body.GetType() == b2_dynamicBody ? kinematicTravel_ : 0.0f;
    const b2Vec2 velocity = body.GetLinearVelocity();
    float quickSpeed = std::fabs(velocity.x) + std::fabs(velocity.y);
    if (beforeStep) quickSpeed += stepSeconds_ * gravity_ * std::fabs(body.GetGravityScale());
    const float quickTravel =
        stepSeconds_ * (quickSpeed + std::fabs(body.GetAngularVelocity()) * widestSwing_) + counted;
    if (quickTravel <= kMargin * 2.0f * thinnestAny_) return false;
    return Travel(body, beforeStep) + counted > Allowed(body);
}

float TunnellingJudge::Allowed(const b2Body& body) const {
    const auto& limit = IsStill(body) ? anyLimit_ : stillLimit_;
    float allowed = kNone;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (fixture->IsSensor()) continue;
        const float other = limit[static_cast<std::size_t>(LayerOf(*fixture))];
        if (other == kNone) continue;  // nothing solid on the layers it collides with
        allowed = std::min(allowed, kMargin * (ShapeExtent(*fixture->GetShape()) + other));
    }
    return allowed;
}

}  // namespace platform
