/*
 * Keeps one process-wide set of lists of drawing components, in a static built on first use. Add
 * files a component under its owner and puts cameras and canvases in a flat list too, and Remove
 * undoes both. The queries hand out the stored vectors themselves, so a later Add or Remove can
 * invalidate a caller's iterators.
 */
#include "platform/render/RenderRegistry.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

struct Registry {
    std::unordered_map<const SceneObject*, std::vector<RenderRegistry::Entry>> byOwner;
    std::vector<Camera*> cameras;
    std::vector<Component*> canvases;
};

Registry& State() {
    static Registry registry;
    return registry;
}

template <typename T>
void Erase(std::vector<T*>& list, const Component& component) {
    // Compared as Component pointers, since a Camera's own address may differ from that of its
    // Component base.
    std::erase_if(list, [&component](T* listed) { return static_cast<const Component*>(listed) == &component; });
}

}  // namespace

void RenderRegistry::Add(Component& component, RenderKind kind) {
    Registry& registry = State();
    registry.byOwner[component.OwnerPointer()].push_back({&component, kind});
    if (kind == RenderKind::Camera) registry.cameras.push_back(static_cast<Camera*>(&component));
    if (kind == RenderKind::Canvas) registry.canvases.push_back(&component);
}

void RenderRegistry::Remove(Component& component) {
    Registry& registry = State();
    // The owner must still be the one seen by Add, or the entry stays listed under the old owner.
    auto found = registry.byOwner.find(component.OwnerPointer());
    if (found != registry.byOwner.end()) {
        std::erase_if(found->second, [&component](const Entry& entry) { return entry.component == &component; });
        // Dropping the emptied list keeps On's promise of null for an object with nothing
        // registered.
        if (found->second.empty()) registry.byOwner.erase(found);
    }
    Erase(registry.cameras, component);
    Erase(registry.canvases, component);
}

const std::vector<RenderRegistry::Entry>* RenderRegistry::On(const SceneObject& object) {
    const Registry& registry = State();
    auto found = registry.byOwner.find(&object);
    return found == registry.byOwner.end() ? nullptr : &found->second;
}

const std::vector<Camera*>& RenderRegistry::Cameras() { return State().cameras; }

const std::vector<Component*>& RenderRegistry::Canvases() { return State().canvases; }

const Scene* RenderRegistry::RunningScene() { return Engine::Exists() ? &Engine::Current().ActiveScene() : nullptr; }

}  // namespace platform
