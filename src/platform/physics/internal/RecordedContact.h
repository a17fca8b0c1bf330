#pragma once

#include <array>

#include "platform/core/Vec2.h"
#include "platform/scene/Ref.h"

namespace platform {

class Collider2D;
class RigidBody2D;

/// A contact that began during a physics step, kept until the step is over and its events are
/// delivered. Refs, so that a party destroyed by an earlier hook reads as gone.
struct RecordedContact {
    Ref<Collider2D> colliderA;
    Ref<Collider2D> colliderB;
    Ref<RigidBody2D> bodyA;  ///< null when collider A is static
    Ref<RigidBody2D> bodyB;
    bool trigger = false;  ///< one of the colliders is a sensor: no contact points
    int pointCount = 0;
    std::array<Vec2, 2> points{};  ///< world units
};

}  // namespace platform
