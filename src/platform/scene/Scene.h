#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"

namespace platform {

/// The objects of the one loaded scene, their behaviours in creation order, the queued
/// destructions and the stored templates. Changes asked for during a traversal (destruction,
/// reload) are queued and applied at the end of the frame, never under a running traversal.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// A new active object, a root or a child of parent.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// A new object that starts inactive: behaviours added to it are created when it is first
    /// activated.
    SceneObject* CreateInactiveObject(std::string name, SceneObject* parent = nullptr);

    /// The first active object of that name, or null.
    SceneObject* Find(std::string_view name) const;
    /// Every enabled component of type T on an active object, in object order.
    template <typename T>
    std::vector<T*> FindAll() const {
        std::vector<T*> found;
        for (const auto& object : objects_) {
            if (!object->ActiveInHierarchy()) continue;
            for (const auto& component : object->Components()) {
                auto* typed = dynamic_cast<T*>(component.get());
                if (typed && typed->Enabled()) found.push_back(typed);
            }
        }
        return found;
    }
    /// The first of FindAll<T>(), or null.
    template <typename T>
    T* FindFirst() const {
        for (const auto& object : objects_) {
            if (!object->ActiveInHierarchy()) continue;
            for (const auto& component : object->Components()) {
                auto* typed = dynamic_cast<T*>(component.get());
                if (typed && typed->Enabled()) return typed;
            }
        }
        return nullptr;
    }
    /// Root objects in sibling order.
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    /// Every object, templates included.
    std::size_t ObjectCount() const { return objects_.size(); }
    template <typename Visitor>
    void ForEachObject(Visitor&& visit) const {
        for (const auto& object : objects_) visit(*object);
    }

    /// Destroys an object (with its children) or a component at the end of this frame, or after
    /// delaySeconds of scaled time (then at the end of the frame in which the delay has passed).
    void Destroy(Object* target, float delaySeconds = 0.0f);

    /// Copies an object with its children and components; references that point inside the
    /// copied tree are remapped to the copy. The copy is a root with the original's local scale;
    /// when a position is given it is placed there with no rotation, else at the original's world
    /// position and rotation. Behaviours of the copy are created when it is active.
    SceneObject* Clone(const SceneObject& original, std::optional<Vec3> position = std::nullopt);

    /// Registers how to build a template; the tree is built on first use in each scene.
    static void RegisterTemplate(const std::string& name, std::function<void(SceneObject& root)> build);
    /// The stored root of a registered template, built now if needed, or null when unknown.
    SceneObject* TemplateRoot(const std::string& name);

    // --- Used by the frame loop -------------------------------------------------------------
    /// Frame step 4: first-frame calls, then per-frame calls, in creation order. Only behaviours
    /// not yet started and behaviours that update are visited.
    void RunStartAndUpdate();
    /// Frame step 6: destroys what is due (children first) at the given scaled time. Each
    /// destruction costs the same whatever the scene's size: objects and behaviours know their
    /// places, and the sibling lists they leave are compacted once at the end of the batch.
    void ApplyDestruction(double scaledTime);
    /// Destroys every object not marked to survive reloads, at once.
    void DestroyAllButSurvivors();
    /// The scaled time the destruction queue measures delays against.
    void SetClock(double scaledTime) { clock_ = scaledTime; }
    /// Number of behaviours that have been created and not destroyed.
    std::size_t BehaviourCount() const;
    /// Number of those the per-frame pass still visits (the ones with an update of their own, and
    /// those that have not yet run their first update).
    std::size_t UpdatingCount() const { return updating_.size() - updatingHoles_; }

    /// Runs a hook of a behaviour; an exception that escapes it is logged with the behaviour's and
    /// object's names and the frame goes on.
    static void Guard(Behaviour& behaviour, const char* hook, const std::function<void()>& call);

private:
    friend class SceneObject;
    friend class Behaviour;
    SceneObject* NewObject(std::string name, SceneObject* parent, bool active);
    void RegisterBehaviour(Behaviour* behaviour);
    void UnregisterBehaviour(Behaviour* behaviour);
    /// A behaviour without an update of its own leaves the per-frame list.
    void DropFromUpdates(Behaviour& behaviour);
    void CompactBehaviourLists();
    void DestroyNow(SceneObject* object);
    void DestroyChildren(SceneObject& object);
    /// Notes that object left its sibling list (compacted by FinishRemovals).
    void NoteLeftSiblings(SceneObject& object);
    /// Drops destroyed objects from the sibling lists they left and frees them.
    void FinishRemovals();
    void DestroyComponentNow(Component* component);
    SceneObject* CloneTree(const SceneObject& original, SceneObject* parent, class CloneContext& context,
                           std::vector<SceneObject*>& made);
    SceneObject& TemplateHolder();

    struct DelayedDestruction {
        RefBase target;
        double due;
    };

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Behaviour*> starting_;  ///< created, not yet started, in creation order; null = gone
    std::vector<Behaviour*> updating_;  ///< created and updating, in creation order; null = gone
    std::size_t startingHoles_ = 0;
    std::size_t updatingHoles_ = 0;
    std::size_t liveBehaviours_ = 0;
    std::vector<std::unique_ptr<SceneObject>> removed_;  ///< destroyed in this batch, freed after it
    std::vector<SceneObject*> parentsToCompact_;
    bool rootsToCompact_ = false;
    std::vector<RefBase> pendingDestruction_;
    std::vector<DelayedDestruction> delayedDestruction_;
    std::unordered_map<std::string, Ref<SceneObject>> templates_;
    Ref<SceneObject> templateHolder_;
    double clock_ = 0.0;
    bool destroying_ = false;

    static std::unordered_map<std::string, std::function<void(SceneObject&)>>& TemplateBuilders();
};

/// A stored, inactive object tree registered by name, cloned at run time at a position with no
/// rotation. Cheap to copy; reads as empty when the name is unknown.
class ObjectTemplate {
public:
    ObjectTemplate() = default;
    /// The template of that name in the running scene (defined with the engine that runs it).
    static ObjectTemplate Load(const std::string& name);
    /// A live copy of the template at position with no rotation, or null when empty.
    SceneObject* Instantiate(const Vec3& position) const;
    /// The stored root (inactive in the hierarchy), or null.
    SceneObject* Root() const { return root_.Get(); }
    const std::string& Name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(root_); }

private:
    std::string name_;
    Ref<SceneObject> root_;
};

}  // namespace platform
