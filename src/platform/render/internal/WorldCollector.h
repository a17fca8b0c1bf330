#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/RenderRegistry.h"

namespace platform {

class Camera;
class Component;
class Scene;

/// One frame's walk of the scene for drawing: it visits the active objects in hierarchy order,
/// advances trails (shared among the band workers once the walk is done) and particles, and lists
/// what the cameras draw in draw order.
class WorldCollector {
public:
    struct Item {
        int sortingOrder;
        std::uint32_t hierarchyOrder;
        RenderKind kind;
        Component* component;
    };

    /// Walks the scene. Trails take the scaled clock (seconds), particles the frame's scaled step.
    void Collect(const Scene& scene, double scaledTime, float scaledDelta);

    /// Enabled sprites, trails, particles and world texts, by sorting order, then hierarchy order.
    const std::vector<Item>& Items() const { return items_; }
    /// Enabled cameras by depth, then hierarchy order.
    const std::vector<Camera*>& Cameras() const { return cameras_; }

private:
    void Visit(const class SceneObject& object, float scaledDelta);

    /// Advances the trails met in the walk and drops the items of those that show nothing.
    void AdvanceTrails(double scaledTime);
    void SortBySortingOrder();

    std::vector<Item> items_;
    std::vector<Item> sorted_;
    std::vector<int> orders_;
    std::vector<Camera*> cameras_;
    std::vector<class TrailRenderer*> trails_;
    std::vector<const SceneObject*> stack_;
    std::uint32_t order_ = 0;
};

}  // namespace platform
