#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

namespace platform {

class Scene;

/// An object of the scene graph: a name, an active flag (self and in the hierarchy), a physics
/// layer, a transform (parent, ordered children, local position, rotation about z in degrees and
/// local scale) and its components, which it owns. Objects are made by Scene::CreateObject and
/// owned by the scene; keep Ref<SceneObject>, never raw pointers, across frames.
class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& OwnerScene() const { return *scene_; }

    // --- Activity ---------------------------------------------------------------------------
    /// The object's own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and all its ancestors.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own flag; components of every object whose active-in-hierarchy flag changes are
    /// told (behaviours are created, enabled or disabled; deactivation stops their routines).
    void SetActive(bool active);

    // --- Layer ------------------------------------------------------------------------------
    /// The physics layer index (see the physics layer table for names).
    int Layer() const { return layer_; }
    /// Changes the layer and tells the object's components at once.
    void SetLayer(int layer);

    // --- Reloads ----------------------------------------------------------------------------
    /// Marks a root object (with its children) to survive scene reloads.
    void SetSurvivesReload(bool survives);
    bool SurvivesReload() const;

    // --- Transform --------------------------------------------------------------------------
    SceneObject* Parent() const { return parent_; }
    /// Re-parents the object; keeps its world position, rotation and scale when keepWorld is true.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    const std::vector<SceneObject*>& Children() const { return children_; }
    /// Position among the parent's children (or among the scene's roots).
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    /// The first direct child of that name, or null.
    SceneObject* FindChild(std::string_view name) const;

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& position);
    /// World position in world units.
    Vec3 Position() const;
    void SetPosition(const Vec3& position);
    /// Rotation about z in degrees, relative to the parent.
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    /// World rotation about z in degrees.
    float Rotation() const;
    void SetRotation(float degrees);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& scale);
    /// The product of the local scales up the hierarchy.
    Vec3 WorldScale() const;
    /// Transforms a point from this object's local space to world space.
    Vec3 LocalToWorld(const Vec3& local) const;
    /// Transforms a world point into this object's local space.
    Vec3 WorldToLocal(const Vec3& world) const;

    /// Sets the world position and rotation without telling components: the physics uses this to
    /// write a body's motion back.
    void SetPoseFromPhysics(const Vec3& position, float rotationDegrees);

    // --- Components -------------------------------------------------------------------------
    /// Adds a component built from args; it is attached at once (a behaviour on an active object
    /// is created and enabled before this returns).
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* added = component.get();
        Attach(std::move(component), &CloneAs<T>, true);
        return added;
    }
    /// The first component of type T on this object, or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        }
        return nullptr;
    }
    /// Every component of type T on this object.
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
        }
        return found;
    }
    /// The first T on this object or its nearest ancestor that has one.
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* object = this; object; object = object->parent_) {
            if (T* found = object->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    /// The first T on this object or its descendants, depth first in sibling order; only active
    /// objects unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (const SceneObject* child : children_) {
            if (child->IsDestroyed()) continue;  // still listed until its destruction batch ends
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    /// Every T on this object and its descendants, depth first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// True once Destroy was asked for this object or an ancestor (it goes at the end of the frame).
    bool DestroyQueued() const {
        for (const SceneObject* at = this; at; at = at->parent_) {
            if (at->destroyQueued_) return true;
        }
        return false;
    }

private:
    friend class Scene;
    template <typename T>
    static std::unique_ptr<Component> CloneAs(const Component& original) {
        if constexpr (std::is_copy_constructible_v<T>) {
            return std::make_unique<T>(static_cast<const T&>(original));
        } else {
            return nullptr;
        }
    }
    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
        }
        for (const SceneObject* child : children_) {
            if (!child->IsDestroyed()) child->CollectInChildren(found, includeInactive);
        }
    }
    void Attach(std::unique_ptr<Component> component, ComponentCloner cloner, bool notify);
    void UpdateActiveInHierarchy(bool parentActive);
    void NotifyTransformChanged();
    void RemoveComponent(Component* component);

    Scene* scene_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesReload_ = false;
    bool destroyQueued_ = false;
    bool childrenToCompact_ = false;  ///< a destroyed child is still listed until the batch ends
    int layer_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    float localRotation_ = 0.0f;
    Vec3 localScale_ = Vec3::One();
    std::size_t sceneIndex_ = 0;
};

}  // namespace platform
