#pragma once

#include <vector>

#include "platform/core/Vec2.h"
#include "platform/scene/Ref.h"

namespace platform {

class Collider2D;
class RigidBody2D;
class SceneObject;

/// A collision that began, as the behaviours of one party see it.
class Collision2D {
public:
    /// The other party's collider.
    Collider2D* collider = nullptr;
    /// This party's own collider.
    Collider2D* otherCollider = nullptr;
    /// The other party's body, or null when its collider is static.
    RigidBody2D* rigidbody = nullptr;
    /// The other party's object: the object of its body, or of its collider when it has no body.
    SceneObject* object = nullptr;
    /// Contact points in world units (one or two).
    std::vector<Vec2> contacts;
};

}  // namespace platform
