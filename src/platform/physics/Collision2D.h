#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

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
    /// Up to two contact points, held in place so that making a collision allocates nothing.
    class Points {
    public:
        Points() = default;
        /// The first two of points at most.
        Points(std::initializer_list<Vec2> points) {
            for (const Vec2& point : points) {
                if (count_ < points_.size()) points_[count_++] = point;
            }
        }
        /// Keeps the first min(count, 2) points of from.
        void Assign(const std::array<Vec2, 2>& from, int count) {
            points_ = from;
            count_ = count < 0 ? 0 : (count > 2 ? 2 : static_cast<std::size_t>(count));
        }
        void clear() { count_ = 0; }
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const Vec2& front() const { return points_[0]; }
        const Vec2& operator[](std::size_t index) const { return points_[index]; }
        const Vec2* begin() const { return points_.data(); }
        const Vec2* end() const { return points_.data() + count_; }

    private:
        std::array<Vec2, 2> points_{};
        std::size_t count_ = 0;
    };

    /// Contact points in world units (one or two).
    Points contacts;
};

}  // namespace platform
