#pragma once

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

class b2Body;

namespace platform {

enum class BodyType { Dynamic, Kinematic, Static };

/// A physics body on its object. Colliders on this object and on descendants without a body of
/// their own attach to it. The body's motion moves the object (and so its children); code that
/// moves or turns the object moves the body. Units: world units, seconds, degrees.
class RigidBody2D : public Component {
public:
    RigidBody2D();
    RigidBody2D(const RigidBody2D& other);
    ~RigidBody2D() override;

    BodyType Type() const { return type_; }
    void SetType(BodyType type);
    /// Mass in kilograms, kept as set whatever the colliders' sizes.
    float Mass() const { return mass_; }
    void SetMass(float mass);
    /// Angular damping, 1/s.
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// Linear damping, 1/s.
    float LinearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag);
    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Velocity in world units per second.
    Vec2 Velocity() const;
    /// Assigns the velocity (replaces it).
    void SetVelocity(Vec2 velocity);
    /// Angular velocity in degrees per second.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Off: the body neither moves nor touches anything (its colliders make no contacts).
    bool Simulated() const { return simulated_; }
    void SetSimulated(bool simulated);
    /// Continuous collision (for fast bodies that could pass through thin walls).
    bool Bullet() const { return bullet_; }
    void SetBullet(bool bullet);

    /// The Box2D body, or null while the object is inactive. Engine use only.
    b2Body* Native() const { return body_; }

    void OnAttached() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnEnabledChanged() override;
    void OnTransformChanged() override;
    void OnDetached() override;

private:
    friend class PhysicsModule;
    friend class Collider2D;
    void CreateBody();
    void DestroyBody();
    void ApplyMass();

    b2Body* body_ = nullptr;
    BodyType type_ = BodyType::Dynamic;
    float mass_ = 1.0f;
    float angularDrag_ = 0.05f;
    float linearDrag_ = 0.0f;
    float gravityScale_ = 1.0f;
    bool simulated_ = true;
    bool bullet_ = false;
    bool transformDirty_ = false;
    Vec2 pendingVelocity_;
    float pendingAngularVelocity_ = 0.0f;
};

}  // namespace platform
