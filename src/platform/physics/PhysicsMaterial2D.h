#pragma once

#include <memory>
#include <string>

namespace platform {

/// Friction and bounciness of a collider's surface. Two touching colliders combine as Box2D
/// mixes them: friction = sqrt(frictionA × frictionB), bounciness = max(bouncinessA, bouncinessB).
struct PhysicsMaterial2D {
    std::string name;
    float friction = 0.4f;    ///< 0 = ice, 1 = rubber
    float bounciness = 0.0f;  ///< 0 = no bounce, 1 = keeps all speed
    /// A dampening surface: a contact with it bounces by the lower of the two bouncinesses
    /// instead of the higher one (what two ordinary materials get).
    bool dampens = false;
};

/// Materials are shared between colliders.
using PhysicsMaterialRef = std::shared_ptr<const PhysicsMaterial2D>;

/// A shared material with these values.
PhysicsMaterialRef MakePhysicsMaterial(std::string name, float friction, float bounciness);
/// A shared dampening material (see PhysicsMaterial2D::dampens).
PhysicsMaterialRef MakeDampeningMaterial(std::string name, float friction, float bounciness);

}  // namespace platform
