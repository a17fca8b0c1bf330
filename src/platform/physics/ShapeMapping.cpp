/*
 * Places collider points in the body's space by scaling, rotating by the relative angle, adding
 * the offset and converting to physics units. The constructor captures these values once, so a
 * mapping does not follow later transform changes; a new one is made and compared through SameAs.
 */
#include "platform/physics/ShapeMapping.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/PhysicsUnits.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

Vec2 Rotate(Vec2 v, float cosine, float sine) { return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine}; }

// The tolerance is absolute up to magnitude 1 and relative above it: values near 1000 may differ
// by about 0.01.
bool Close(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)}); }

}  // namespace

ShapeMapping::ShapeMapping(const SceneObject& colliderObject, const SceneObject& bodyObject, const PhysicsUnits& units)
    : factor_(units.Factor()) {
    const Vec3 scale = colliderObject.WorldScale();
    scale_ = {scale.x, scale.y};
    if (&colliderObject == &bodyObject) return;
    const float bodyRotation = bodyObject.Rotation();
    rotationDegrees_ = colliderObject.Rotation() - bodyRotation;
    const float radians = PhysicsUnits::ToRadians(rotationDegrees_);
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
    const Vec3 difference = colliderObject.Position() - bodyObject.Position();
    const float back = PhysicsUnits::ToRadians(-bodyRotation);
    // Turning the world difference back by the body's rotation gives body axes: for a body at 90
    // degrees, a collider 2 units above it gets the offset (2, 0).
    offset_ = Rotate({difference.x, difference.y}, std::cos(back), std::sin(back));
}

b2Vec2 ShapeMapping::ToBody(Vec2 local) const {
    const Vec2 placed = Rotate({local.x * scale_.x, local.y * scale_.y}, cos_, sin_) + offset_;
    return {placed.x * factor_, placed.y * factor_};
}

float ShapeMapping::RoundLength(float local) const {
    return std::fabs(local) * std::max(std::fabs(scale_.x), std::fabs(scale_.y)) * factor_;
}

bool ShapeMapping::IsDegenerate() const { return scale_.x == 0.0f || scale_.y == 0.0f; }

bool ShapeMapping::SameAs(const ShapeMapping& other) const {
    return Close(scale_.x, other.scale_.x) && Close(scale_.y, other.scale_.y) &&
           Close(rotationDegrees_, other.rotationDegrees_) && Close(offset_.x, other.offset_.x) &&
           Close(offset_.y, other.offset_.y) && factor_ == other.factor_;
}

}  // namespace platform
