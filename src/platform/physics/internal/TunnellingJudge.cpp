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

/// Looks for a shape near a moving body that the body could pass through at its travel: a solid
/// shape on a layer one of its own collides with, thin enough for the travel, and still unless the
/// body is still itself (time of impact never runs between two dynamic bodies).
class ThinShapeFinder : public b2QueryCallback {
public:
    ThinShapeFinder(const b2Body& body, float travel) : body_(body), travel_(travel) {}

    bool ReportFixture(b2Fixture* other) override {
        if (other->GetBody() == &body_ || other->IsSensor()) return true;
        if (!IsStill(body_) && !IsStill(*other->GetBody())) return true;
        const float otherExtent = ShapeExtent(*other->GetShape());
        for (const b2Fixture* own = body_.GetFixtureList(); own; own = own->GetNext()) {
            if (own->IsSensor() || !PhysicsLayers::Collides(LayerOf(*own), LayerOf(*other))) continue;
            if (travel_ > kMargin * (ShapeExtent(*own->GetShape()) + otherExtent)) {
                found_ = true;
                return false;
            }
        }
        return true;
    }

    bool Found() const { return found_; }

private:
    const b2Body& body_;
    float travel_;
    bool found_ = false;
};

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
    const float travel = Travel(body, beforeStep) + counted;
    if (travel <= Allowed(body)) return false;
    // A moving still body may meet bodies of any world (the side worlds copy it): it counts as fast.
    if (IsStill(body)) return true;
    // Something it meets is thin enough to pass through: only such a shape within reach counts.
    return ThinShapeWithinReach(body, travel);
}

bool TunnellingJudge::ThinShapeWithinReach(const b2Body& body, float travel) {
    // Where its shapes are now, grown by the travel: every point they may sweep through this step
    // (also when judged after the solver moved them), and every still body closing in by up to
    // the kinematic travel counted in it.
    b2AABB reach;
    bool any = false;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        const b2Shape& shape = *fixture->GetShape();
        for (int child = 0; child < shape.GetChildCount(); ++child) {
            b2AABB box;
            shape.ComputeAABB(&box, body.GetTransform(), child);
            if (any) reach.Combine(box);
            else reach = box;
            any = true;
        }
    }
    if (!any) return false;
    const b2Vec2 grow{travel, travel};
    reach.lowerBound -= grow;
    reach.upperBound += grow;
    ThinShapeFinder finder(body, travel);
    body.GetWorld()->QueryAABB(&finder, reach);
    return finder.Found();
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
