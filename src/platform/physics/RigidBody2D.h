#pragma once

#include <cstddef>

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

class b2Body;
class b2World;

namespace platform {

enum class BodyType { Dynamic, Kinematic, Static };

/// A physics body on its object. Colliders on this object and on descendants without a body of
/// their own attach to it. The body's motion moves the object (and so its children); code that
/// moves or turns the object moves the body. Units: world units, seconds, degrees.
class RigidBody2D : public Component {
public:
    RigidBody2D();
    /// Copies the settings and the current velocity; the copy makes a Box2D body of its own.
    RigidBody2D(const RigidBody2D& other);
    ~RigidBody2D() override;

    /// Dynamic bodies fall and are pushed; kinematic ones move only by their velocity; static never.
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
    /// Multiplies the world's gravity for this body.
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

    // Engine hooks: the body exists while the object is active in the hierarchy; a disabled
    // component acts as SetSimulated(false); a transform changed by code teleports the
    // body before the next step.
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
    /// Makes the body again in world, with its state, motion and colliders (its contacts are made
    /// anew there).
    void MoveToWorld(b2World& world);
    /// Sets the body's mass to mass_ whatever its fixtures' areas, keeping their centre and the
    /// shape of their inertia.
    void ApplyMass();
    /// Has the colliders that should sit on this body rebuild at the next step.
    void ReattachColliders();
    bool ShouldSimulate() const { return simulated_ && Enabled(); }

    class PhysicsModule* module_ = nullptr;  ///< set while body_ exists
    std::size_t registryIndex_ = 0;          ///< place in the module's list of live bodies
    b2Body* body_ = nullptr;
    BodyType type_ = BodyType::Dynamic;
    float mass_ = 1.0f;
    float angularDrag_ = 0.05f;
    float linearDrag_ = 0.0f;
    float gravityScale_ = 1.0f;
    bool simulated_ = true;
    bool bullet_ = false;
    bool transformDirty_ = false;  ///< code moved the object: teleport the body before the next step
    Vec2 pendingVelocity_;         ///< world units/s, used while there is no body
    float pendingAngularVelocity_ = 0.0f;
    bool motionNoted_ = false;       ///< in the module's list of bodies to judge before the next step
    bool placementNoted_ = false;    ///< in the module's list of bodies whose world is chosen again
    std::size_t placementSlot_ = 0;  ///< its place in that list
};

}  // namespace platform
