#pragma once

#include <vector>

#include "platform/core/Vec2.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/ShapeMapping.h"
#include "platform/scene/Component.h"

class b2Fixture;
class b2Body;
class b2Shape;

namespace platform {

class RigidBody2D;

/// Base of the colliders. A collider attaches to the body on its own object or its nearest
/// ancestor; with none it is static. Adding a body later re-attaches it. Its world size follows
/// its object's world scale. A trigger (sensor) reports entries but never pushes. A disabled
/// collider, or one on an inactive object, makes no contacts. Destroying it removes it at the end
/// of the frame. The object's layer and the layer matrix decide what it touches.
class Collider2D : public Component {
public:
    Collider2D();
    /// Copies the settings (trigger flag, material); the copy makes fixtures of its own.
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    /// A trigger reports entries (trigger-begin) and never pushes.
    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    /// The surface material, or null for the default (friction 0.4, bounciness 0).
    const PhysicsMaterialRef& Material() const { return material_; }
    /// Applies at once, also to contacts already touching.
    void SetMaterial(PhysicsMaterialRef material);
    /// The body it is attached to, or null when static.
    RigidBody2D* AttachedBody() const;

    // Engine hooks: each marks the fixtures for a rebuild at the next step, except a layer change,
    // which refilters them at once, and detaching, which removes them.
    void OnAttached() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnEnabledChanged() override;
    void OnTransformChanged() override;
    void OnLayerChanged() override;
    void OnDetached() override;

    /// Rebuilds the Box2D fixtures (shape, body, filter, material). Engine use only.
    void Rebuild();
    /// Engine use only: drops the fixtures without rebuilding (its body is going away).
    void DropFixtures();
    /// The current Box2D fixtures (none while inactive, disabled or not yet built). Engine use only.
    const std::vector<b2Fixture*>& Fixtures() const { return fixtures_; }

protected:
    /// Adds this collider's shapes to body; `toBody` maps a point of this object's local space to
    /// the body's local space (units: physics units). Subclasses build their shapes here.
    virtual void BuildShapes(b2Body& body, const class ShapeMapping& toBody) = 0;
    /// Adds one fixture with the collider's settings.
    void AddFixture(b2Body& body, const b2Shape& shape);
    /// Marks the fixtures for a rebuild at the next physics step.
    void MarkDirty();

    /// Fixture settings of the current material.
    float Friction() const;
    float Bounciness() const;

public:
    /// The bounciness of a contact between two colliders: the higher of the two, or the lower
    /// when either material dampens.
    static float ContactBounciness(const Collider2D& a, const Collider2D& b);
    /// Gives the contacts of body that involve collider's fixtures the current mix of the two
    /// materials. Engine use only.
    static void RefreshContacts(b2Body& body, const Collider2D& collider);

private:
    friend class PhysicsModule;
    friend class RigidBody2D;
    /// Has the module look at this collider before the next step (rebuild or pose check).
    void Queue();
    /// Checks after a transform change whether the shapes moved on their body.
    void CheckPose();
    void DestroyFixtures();
    void DestroyStaticBody();
    b2Body* EnsureStaticBody();
    /// Applies the object's layer to every fixture.
    void ApplyFilter();
    /// The object's layer, or Default (logged) when it is outside the table.
    int FilterLayer() const;
    /// Wakes the bodies that touch a body moved by code. Engine use only.
    static void WakeTouching(b2Body& body);
    /// The Box2D body of the RigidBody2D this collider belongs on, or null when it is static.
    b2Body* BodyToAttachTo(const SceneObject*& bodyObject) const;

    std::vector<b2Fixture*> fixtures_;
    PhysicsMaterialRef material_;
    bool trigger_ = false;
    bool dirty_ = false;                     ///< rebuild before the next step
    bool poseCheck_ = false;                 ///< the transform changed: see whether the shapes moved
    bool queued_ = false;                    ///< listed in the module's update queue
    mutable bool layerWarned_ = false;       ///< an out-of-range layer is logged once
    class PhysicsModule* module_ = nullptr;  ///< the physics this collider is registered with
    std::size_t registryIndex_ = 0;
    class b2Body* staticBody_ = nullptr;  ///< our own static body when no RigidBody2D is above us
    class b2Body* builtOn_ = nullptr;     ///< the body the current build is for
    ShapeMapping built_;                  ///< where the current fixtures were built
};

/// A circle. Added beside a sprite renderer it takes its radius and offset from the sprite.
class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    /// Radius in the object's local units (before world scale).
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    /// Centre in the object's local units.
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    /// Fits to a LocalBounds component beside it (radius = half the larger side), first attach only.
    void OnAttached() override;

protected:
    void BuildShapes(b2Body& body, const ShapeMapping& toBody) override;

private:
    float radius_ = 0.5f;
    Vec2 offset_;
    bool fitPending_ = true;  ///< fit to a sprite at the first attach only; copies keep their size
};

/// An axis-aligned box in the object's local space (turned with the object).
class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    /// Full size in local units.
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size);
    /// Centre in local units.
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);

protected:
    void BuildShapes(b2Body& body, const ShapeMapping& toBody) override;

private:
    Vec2 size_{1.0f, 1.0f};
    Vec2 offset_;
};

/// An open chain of segments through points in local units (walls, funnels, chutes). Each segment
/// is a two-sided Box2D edge, so it blocks from both sides.
class EdgeCollider2D : public Collider2D {
public:
    EdgeCollider2D() = default;
    /// At least 2 points, local units.
    const std::vector<Vec2>& Points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

protected:
    void BuildShapes(b2Body& body, const ShapeMapping& toBody) override;

private:
    std::vector<Vec2> points_;
};

/// A convex polygon (3 to 8 points, local units).
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D() = default;
    /// 3 to 8 points, local units; Box2D takes their convex hull.
    const std::vector<Vec2>& Points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

protected:
    void BuildShapes(b2Body& body, const ShapeMapping& toBody) override;

private:
    std::vector<Vec2> points_;
};

}  // namespace platform
