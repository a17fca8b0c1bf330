#pragma once

#include "platform/core/Vec2.h"

// Box2D stays out of the engine's public headers: this one is seen by every collider user.
struct b2Vec2;

namespace platform {

class PhysicsUnits;
class SceneObject;

/// Where a collider's shapes go on its body: maps points of the collider object's local space
/// into the body's local space, in physics units. It captures the collider object's world scale and
/// its position and rotation relative to the body's object, so that comparing two mappings tells
/// whether the fixtures have to be rebuilt after a transform change.
class ShapeMapping {
public:
    ShapeMapping() = default;
    /// The mapping of colliderObject's space onto a body that sits where bodyObject is.
    ShapeMapping(const SceneObject& colliderObject, const SceneObject& bodyObject, const PhysicsUnits& units);

    /// A point of the collider object's local space in the body's space (physics units).
    b2Vec2 ToBody(Vec2 local) const;
    /// A local length of a round shape in physics units: round shapes take the larger world scale.
    float RoundLength(float local) const;
    /// True when an axis of the world scale is zero: such a collider has no area and makes no fixture.
    bool IsDegenerate() const;
    /// True when both mappings put every shape in the same place (within float noise).
    bool SameAs(const ShapeMapping& other) const;

private:
    Vec2 scale_{1.0f, 1.0f};
    float rotationDegrees_ = 0.0f;
    float cos_ = 1.0f;
    float sin_ = 0.0f;
    Vec2 offset_;  ///< collider object's origin in the body's space, world units
    float factor_ = 1.0f;
};

}  // namespace platform
