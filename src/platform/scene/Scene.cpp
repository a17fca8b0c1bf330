/*
 * Owns the scene's objects and carries out their creation, per-frame calls, destruction and
 * cloning. Behaviours sit in two lists, one for the first call and one for updates, and remember
 * their slots, so leaving a list just nulls an entry. Destroy queues its target; ApplyDestruction
 * later detaches it, marks it destroyed and parks its memory in removed_ until the sibling lists
 * no longer point at it. Cloning copies a whole tree, remaps the references inside it and then
 * attaches its components. Templates are ordinary trees kept under an inactive holder and cloned
 * on demand.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/scene/internal/CloneContext.h"

namespace platform {

Scene::Scene() = default;

Scene::~Scene() {
    // Tear down without lifecycle calls into half-destroyed state: detach every component so that
    // engine components release their resources, then free the objects.
    destroying_ = true;
    // Every component is flagged before the first OnDetached, so a hook that asks to destroy a
    // component finds it already on its way out and nothing is queued.
    for (auto& object : objects_) {
        for (auto& component : object->components_) {
            component->removalQueued_ = true;
        }
    }
    for (auto& object : objects_) {
        for (auto& component : object->components_) component->OnDetached();
    }
    // Marking waits until every component has been detached, so that references between objects
    // still resolve inside OnDetached. It precedes the freeing below, so that they read as null
    // while destructors run.
    for (auto& object : objects_) {
        for (auto& component : object->components_) component->MarkDestroyed();
        object->MarkDestroyed();
    }
    starting_.clear();
    updating_.clear();
    removed_.clear();
    objects_.clear();
}

SceneObject* Scene::NewObject(std::string name, SceneObject* parent, bool active) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* made = object.get();
    // This is the slot the push_back below will fill. DestroyNow relies on sceneIndex_ matching
    // the position in objects_.
    made->sceneIndex_ = objects_.size();
    made->activeSelf_ = active;
    made->parent_ = parent;
    // An active object under an inactive parent is inactive in the hierarchy; template trees
    // depend on this.
    made->activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
    if (parent) made->layer_ = parent->layer_;
    (parent ? parent->children_ : roots_).push_back(made);
    objects_.push_back(std::move(object));
    return made;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    return NewObject(std::move(name), parent, true);
}

SceneObject* Scene::CreateInactiveObject(std::string name, SceneObject* parent) {
    return NewObject(std::move(name), parent, false);
}

// Searches in objects_ order, which is not strictly creation order, because DestroyNow moves the
// last object into a freed slot. An object queued for destruction is still found until it is
// actually destroyed.
SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->ActiveInHierarchy() && !object->IsDestroyed() && object->Name() == name) return object.get();
    }
    return nullptr;
}

void Scene::Destroy(Object* target, float delaySeconds) {
    if (!target || target->IsDestroyed()) return;
    if (delaySeconds > 0.0f) {
        // With clock_ at 10.0 and a delay of 2.5 the entry is due at 12.5. No flag is set yet, so
        // an immediate Destroy in the meantime still works; the reference then reads as null and
        // the entry is dropped.
        delayedDestruction_.push_back({RefBase(target), clock_ + static_cast<double>(delaySeconds)});
        return;
    }
    if (auto* object = dynamic_cast<SceneObject*>(target)) {
        if (object->destroyQueued_) return;
        // The flag keeps an object from being queued twice in a frame.
        object->destroyQueued_ = true;
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        if (component->removalQueued_) return;
        component->removalQueued_ = true;
    }
    pendingDestruction_.emplace_back(target);
}

void Scene::RegisterBehaviour(Behaviour* behaviour) {
    if (behaviour->registered_) return;
    behaviour->registered_ = true;
    // The slot is the index about to be filled, which lets UnregisterBehaviour find the entry
    // without a search.
    behaviour->startSlot_ = starting_.size();
    starting_.push_back(behaviour);
    behaviour->updateSlot_ = updating_.size();
    updating_.push_back(behaviour);
    ++liveBehaviours_;
}

void Scene::UnregisterBehaviour(Behaviour* behaviour) {
    if (!behaviour->registered_) return;
    behaviour->registered_ = false;
    if (behaviour->startSlot_ != Behaviour::kNoSlot) {
        // Erasing would shift later entries under a running pass and invalidate their stored
        // slots.
        starting_[behaviour->startSlot_] = nullptr;  // compacted after the frame's traversal
        behaviour->startSlot_ = Behaviour::kNoSlot;
        ++startingHoles_;
    }
    DropFromUpdates(*behaviour);
    --liveBehaviours_;
}

void Scene::DropFromUpdates(Behaviour& behaviour) {
    // Already out of the list. Without this check UnregisterBehaviour would count a second hole
    // for a behaviour dropped earlier.
    if (behaviour.updateSlot_ == Behaviour::kNoSlot) return;
    updating_[behaviour.updateSlot_] = nullptr;
    behaviour.updateSlot_ = Behaviour::kNoSlot;
    ++updatingHoles_;
}

namespace {
// Removes the null entries of a list once they are half of it, so that removal stays constant
// time on average; the survivors learn their new places.
void Compact(std::vector<Behaviour*>& list, std::size_t& holes, std::size_t Behaviour::*slot) {
    // A list of 100 with 40 holes is left alone (80 is less than 100); with 50 it shrinks to 50.
    // Below 16 holes nothing is done, however short the list.
    if (holes < 16 || holes * 2 < list.size()) return;
    std::size_t kept = 0;
    for (Behaviour* behaviour : list) {
        if (!behaviour) continue;
        behaviour->*slot = kept;
        // Compacting in place works because kept can't pass the position being read, and it
        // preserves creation order.
        list[kept++] = behaviour;
    }
    list.resize(kept);
    holes = 0;
}
}  // namespace

void Scene::CompactBehaviourLists() {
    Compact(starting_, startingHoles_, &Behaviour::startSlot_);
    Compact(updating_, updatingHoles_, &Behaviour::updateSlot_);
}

std::size_t Scene::BehaviourCount() const { return liveBehaviours_; }

void Scene::Guard(Behaviour& behaviour, const char* hook, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error("Exception in " + behaviour.TypeName() + "." + hook + " on '" +
                   (behaviour.OwnerPointer() ? behaviour.Owner().Name() : std::string("?")) + "': " + error.what());
    } catch (...) {
        Log::Error("Unknown exception in " + behaviour.TypeName() + "." + hook);
    }
}

void Scene::RunStartAndUpdate() {
    // Behaviours created during this pass wait for the next frame.
    const std::size_t startCount = starting_.size();
    const std::size_t updateCount = updating_.size();
    for (std::size_t i = 0; i < startCount; ++i) {
        // Entries are read by index, since a hook that creates behaviours may regrow the vector.
        Behaviour* behaviour = starting_[i];
        // An inactive behaviour keeps its entry, so OnStart comes in the first pass that finds it
        // active and enabled.
        if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
        starting_[i] = nullptr;
        // The entry is given up before the hook runs, so unregistering from inside OnStart doesn't
        // count the hole again. Since started_ is also set first, an OnStart that throws is not
        // retried.
        behaviour->startSlot_ = Behaviour::kNoSlot;
        ++startingHoles_;
        behaviour->started_ = true;
        Guard(*behaviour, "OnStart", [behaviour] { behaviour->OnStart(); });
    }
    for (std::size_t i = 0; i < updateCount; ++i) {
        Behaviour* behaviour = updating_[i];
        // A behaviour that a later OnStart or an OnUpdate has just activated may not have started
        // yet. It is skipped here, so its OnStart still precedes its first OnUpdate.
        if (!behaviour || !behaviour->started_ || !behaviour->IsActiveAndEnabled()) continue;
        Guard(*behaviour, "OnUpdate", [behaviour] { behaviour->OnUpdate(); });
    }
}

void Scene::ApplyDestruction(double scaledTime) {
    // Set first, so that delays requested by hooks during this call are measured from the new
    // time.
    clock_ = scaledTime;
    if (!delayedDestruction_.empty()) {
        std::vector<DelayedDestruction> waiting;
        for (auto& delayed : delayedDestruction_) {
            if (!delayed.target.GetObject()) continue;
            // Called without a delay, Destroy adds to pendingDestruction_ and leaves
            // delayedDestruction_ alone, so this loop's list does not change under it. The small
            // tolerance keeps float rounding from costing an extra frame.
            if (delayed.due <= scaledTime + 1e-6) Destroy(delayed.target.GetObject());
            else waiting.push_back(std::move(delayed));
        }
        delayedDestruction_ = std::move(waiting);
    }
    // OnDestroy hooks may queue more destruction: keep going until the queue is empty.
    while (!pendingDestruction_.empty()) {
        std::vector<RefBase> batch;
        // Hooks queue into the emptied member, so the batch being walked does not change; the
        // outer loop picks up the additions.
        batch.swap(pendingDestruction_);
        for (RefBase& target : batch) {
            Object* object = target.GetObject();
            // The target may have gone earlier in the batch, for example as a child of another
            // entry.
            if (!object) continue;
            if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) DestroyNow(sceneObject);
            else if (auto* component = dynamic_cast<Component*>(object)) DestroyComponentNow(component);
        }
    }
    FinishRemovals();
    CompactBehaviourLists();
}

void Scene::DestroyComponentNow(Component* component) {
    component->removalQueued_ = true;
    component->OnDetached();
    component->MarkDestroyed();
    component->Owner().RemoveComponent(component);
}

void Scene::DestroyNow(SceneObject* object) {
    if (object->IsDestroyed()) return;
    // Set before the children go, so that NoteLeftSiblings sees this parent as leaving and doesn't
    // list it for compaction.
    object->destroyQueued_ = true;
    DestroyChildren(*object);
    // Last component first. By now the children are destroyed, so references to them read as null
    // in these hooks.
    for (std::size_t i = object->components_.size(); i-- > 0;) {
        Component* component = object->components_[i].get();
        component->removalQueued_ = true;
        component->OnDetached();
    }
    // A separate loop, so that the object's components can still reach each other through
    // references during OnDetached.
    for (auto& component : object->components_) component->MarkDestroyed();
    object->MarkDestroyed();
    NoteLeftSiblings(*object);
    // Swap-remove from the owning list; the index of the moved object is updated. The object
    // itself is freed at the end of the batch, once no sibling list points at it.
    const std::size_t index = object->sceneIndex_;
    removed_.push_back(std::move(objects_[index]));
    // With five objects, destroying index 1 moves object 4 into slot 1 and sets its sceneIndex_ to
    // 1. When the object is itself the last, there is nothing to move and its slot is just popped.
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
}

void Scene::DestroyChildren(SceneObject& object) {
    // Children first, last child first; again for children that hooks added meanwhile.
    for (bool found = true; found;) {
        found = false;
        for (std::size_t i = object.children_.size(); i-- > 0;) {
            // Hooks run by DestroyNow may change children_, so the index is tested again.
            // Destroyed children stay in the list until FinishRemovals, so they must be skipped
            // here or the outer loop would not end.
            if (i >= object.children_.size() || object.children_[i]->IsDestroyed()) continue;
            found = true;
            DestroyNow(object.children_[i]);
        }
    }
}

void Scene::NoteLeftSiblings(SceneObject& object) {
    SceneObject* parent = object.parent_;
    if (!parent) {
        rootsToCompact_ = true;
    } else if (!parent->childrenToCompact_ && !parent->destroyQueued_) {
        // A parent on its way out (it destroys its children first) has no list left to mend.
        parent->childrenToCompact_ = true;
        parentsToCompact_.push_back(parent);
    }
}

void Scene::FinishRemovals() {
    const auto destroyed = [](const SceneObject* object) { return object->IsDestroyed(); };
    if (rootsToCompact_) std::erase_if(roots_, destroyed);
    rootsToCompact_ = false;
    for (SceneObject* parent : parentsToCompact_) {
        parent->childrenToCompact_ = false;
        // A listed parent may have been destroyed later in the batch. Reading it is still valid
        // because removed_ holds it until the end of this method.
        if (!parent->IsDestroyed()) std::erase_if(parent->children_, destroyed);
    }
    parentsToCompact_.clear();
    // Must come last: the compaction above reads IsDestroyed() on the very objects freed here.
    removed_.clear();
}

void Scene::DestroyAllButSurvivors() {
    // Collected first, because hooks run during destruction may add to or reorder roots_.
    std::vector<SceneObject*> doomed;
    doomed.reserve(roots_.size());
    // Room for every object at once: no list regrows (and frees its old block) mid-way.
    removed_.reserve(objects_.size());
    for (SceneObject* root : roots_) {
        if (!root->survivesReload_) doomed.push_back(root);
    }
    for (SceneObject* root : doomed) {
        if (!root->IsDestroyed()) DestroyNow(root);
    }
    delayedDestruction_.clear();
    templates_.clear();
    // The time is unchanged; this call handles what the hooks queued and then frees the objects
    // destroyed above.
    ApplyDestruction(clock_);
}

SceneObject* Scene::CloneTree(const SceneObject& original, SceneObject* parent, CloneContext& context,
                              std::vector<SceneObject*>& made) {
    // Created before its children are visited, so made lists each parent ahead of its descendants,
    // an order Clone relies on.
    SceneObject* copy = NewObject(original.Name(), parent, original.ActiveSelf());
    copy->layer_ = original.layer_;
    copy->localPosition_ = original.localPosition_;
    copy->localRotation_ = original.localRotation_;
    copy->localScale_ = original.localScale_;
    context.MapObject(original, *copy);
    made.push_back(copy);
    for (const auto& component : original.components_) {
        // A component on its way out is not carried into the copy.
        if (component->removalQueued_) continue;
        if (!component->cloner_) {
            Log::Error("Cannot clone " + component->TypeName() + " on '" + original.Name() + "': not copyable");
            continue;
        }
        std::unique_ptr<Component> componentCopy = component->cloner_(*component);
        if (!componentCopy) continue;
        // The pairing lets a reference to the original component be remapped to its copy.
        context.MapObject(*component, *componentCopy);
        copy->Attach(std::move(componentCopy), component->cloner_, false);
    }
    for (const SceneObject* child : original.children_) CloneTree(*child, copy, context, made);
    return copy;
}

SceneObject* Scene::Clone(const SceneObject& original, std::optional<Vec3> position) {
    std::vector<SceneObject*> made;
    SceneObject* root = nullptr;
    {
        CloneContext context;
        // Built inactive, so that no behaviour runs before every reference is remapped.
        root = CloneTree(original, nullptr, context, made);
        context.RemapTrackedReferences();
    }
    const bool active = original.ActiveSelf();
    // The copy has no parent to contribute to its placement, so the original's world values go
    // into the local fields.
    root->localScale_ = original.WorldScale();
    if (position) {
        root->localPosition_ = *position;
        root->localRotation_ = 0.0f;
    } else {
        root->localPosition_ = original.Position();
        root->localRotation_ = original.Rotation();
    }
    // Activity top-down now that the copy is a root (made lists parents before children), then
    // the components are attached.
    root->activeSelf_ = active;
    // Taken from the original's own flag, not its state in the hierarchy. A template root is
    // active itself but inactive under its holder, so its copy becomes active.
    root->activeInHierarchy_ = active;
    for (SceneObject* object : made) {
        if (object != root) object->activeInHierarchy_ = object->activeSelf_ && object->parent_->activeInHierarchy_;
        // Indexed, with the size read each time, because OnAttached may add components and regrow
        // the vector.
        for (std::size_t i = 0; i < object->components_.size(); ++i) object->components_[i]->OnAttached();
    }
    return root;
}

std::unordered_map<std::string, std::function<void(SceneObject&)>>& Scene::TemplateBuilders() {
    // Built on first use, so templates can be registered during static initialization of other
    // files. The map is shared by all scenes.
    static std::unordered_map<std::string, std::function<void(SceneObject&)>> builders;
    return builders;
}

void Scene::RegisterTemplate(const std::string& name, std::function<void(SceneObject& root)> build) {
    // Registering a name again replaces its builder, but a tree already stored in a scene stays as
    // it was built.
    TemplateBuilders()[name] = std::move(build);
}

SceneObject& Scene::TemplateHolder() {
    // The holder is held by reference, so once it is destroyed the next request makes a new one.
    if (!templateHolder_) templateHolder_ = CreateInactiveObject("[Templates]");
    return *templateHolder_;
}

SceneObject* Scene::TemplateRoot(const std::string& name) {
    auto stored = templates_.find(name);
    // An entry whose tree has been destroyed reads as null and is rebuilt below.
    if (stored != templates_.end() && stored->second) return stored->second.Get();
    auto builder = TemplateBuilders().find(name);
    if (builder == TemplateBuilders().end()) {
        Log::Error("No template named '" + name + "'");
        return nullptr;
    }
    // The root is active itself but inactive through its holder, so the stored tree stays dormant
    // while its clones start active.
    SceneObject* root = CreateObject(name, &TemplateHolder());
    builder->second(*root);
    templates_[name] = root;
    return root;
}

SceneObject* ObjectTemplate::Instantiate(const Vec3& position) const {
    SceneObject* root = root_.Get();
    // Empty when the template was not found, and also once the stored tree has been destroyed, for
    // instance by a reload.
    if (!root) return nullptr;
    return root->OwnerScene().Clone(*root, position);
}

}  // namespace platform
