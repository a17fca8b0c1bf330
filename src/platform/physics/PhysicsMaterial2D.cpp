/*
 * Builds shared surface materials that are read-only through the returned pointer; the two makers
 * differ only in the dampens flag.
 */
#include "platform/physics/PhysicsMaterial2D.h"

namespace platform {

PhysicsMaterialRef MakePhysicsMaterial(std::string name, float friction, float bounciness) {
    auto material = std::make_shared<PhysicsMaterial2D>();
    material->name = std::move(name);
    material->friction = friction;
    material->bounciness = bounciness;
    return material;
}

PhysicsMaterialRef MakeDampeningMaterial(std::string name, float friction, float bounciness) {
    auto material = std::make_shared<PhysicsMaterial2D>();
    material->name = std::move(name);
    material->friction = friction;
    material->bounciness = bounciness;
    // Against a surface of bounciness 0.8, a dampening one of 0.2 gives 0.2 instead of 0.8.
    material->dampens = true;
    return material;
}

}  // namespace platform
