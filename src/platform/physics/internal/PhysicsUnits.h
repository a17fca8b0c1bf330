#pragma once

#include <box2d/box2d.h>

#include "platform/core/Math.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace platform {

/// Converts between world units (what the scene uses) and physics units (what Box2D sees).
/// Box2D's tolerances (contact margin, slop, sleep speed) are fixed lengths compiled into the
/// library; scaling every length by the same factor at this boundary is how the engine tunes them
/// for the game's small balls without rebuilding Box2D. Angles go between degrees and radians.
class PhysicsUnits {
public:
    /// factor: physics units per world unit.
    explicit PhysicsUnits(float factor = 1.0f) : factor_(factor), inverse_(1.0f / factor) {}

    /// Physics units per world unit.
    float Factor() const { return factor_; }
    /// A world length in physics units.
    float ToPhysics(float length) const { return length * factor_; }
    /// A physics length in world units.
    float ToWorld(float length) const { return length * inverse_; }
    /// A world point or velocity in physics units.
    b2Vec2 ToPhysics(Vec2 v) const { return {v.x * factor_, v.y * factor_}; }
    /// The x and y of a world point in physics units (z is not simulated).
    b2Vec2 ToPhysics(const Vec3& v) const { return {v.x * factor_, v.y * factor_}; }
    /// A physics point or velocity in world units.
    Vec2 ToWorld(const b2Vec2& v) const { return {v.x * inverse_, v.y * inverse_}; }

    /// Degrees to radians.
    static float ToRadians(float degrees) { return degrees * (kPi / 180.0f); }
    /// Radians to degrees.
    static float ToDegrees(float radians) { return radians * (180.0f / kPi); }

private:
    float factor_;
    float inverse_;
};

}  // namespace platform
