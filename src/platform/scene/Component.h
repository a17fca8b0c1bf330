#pragma once

#include <memory>
#include <string>

#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;
class Scene;
class Component;

/// Makes a copy of a component of a known type, for cloning (set by AddComponent).
using ComponentCloner = std::unique_ptr<Component> (*)(const Component&);

/// Anything attached to a SceneObject: behaviours, colliders, bodies, renderers, UI elements.
/// Components are owned by their object. A component is copy-constructed when its object is
/// cloned: copy settings, never engine handles (bodies, textures, channels).
///
/// Engine hooks (for engine components; behaviours get the lifecycle of Behaviour instead):
/// OnAttached once the component is on its object; OnActiveChanged when the object's
/// active-in-hierarchy flag flips; OnEnabledChanged when the component's own flag flips;
/// OnTransformChanged when code moves, turns or scales the object or an ancestor;
/// OnLayerChanged when the object's layer changes; OnDetached just before the component is freed.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    /// The object this component is attached to (never null while attached).
    SceneObject& Owner() const { return *owner_; }
    SceneObject* OwnerPointer() const { return owner_; }
    /// The scene of the owning object.
    Scene& OwnerScene() const;

    /// The component's own enabled flag.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// True once Destroy was asked for this component (it goes at the end of the frame).
    bool DestroyQueued() const { return removalQueued_; }

    /// The class name, for logs ("BallProperty").
    std::string TypeName() const;

    // Engine hooks; see the class comment.
    virtual void OnAttached() {}
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}
    virtual void OnEnabledChanged() {}
    virtual void OnTransformChanged() {}
    virtual void OnLayerChanged() {}
    virtual void OnDetached() {}

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    ComponentCloner cloner_ = nullptr;
    bool enabled_ = true;
    bool removalQueued_ = false;
};

}  // namespace platform
