#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/RenderRegistry.h"

namespace platform {

class Camera;
class Component;
class Scene;

/// One frame's walk of the scene for drawing: it visits the active objects in hierarchy order,
/// advances trails and particles, and lists what the cameras draw in draw order. The walk is
/// shared among the band workers a slice of root objects each, and so are the trails; the slices
/// are joined in order, and particles (which draw from a random stream of their own) advance one
/// after another in walk order, so what is listed does not depend on the workers.
class WorldCollector {
public:
    struct Item {
        int sortingOrder;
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
    /// What the walk of one slice of root objects met, in walk order.
    struct Slice {
        std::vector<Item> items;
        std::vector<Camera*> cameras;
        std::vector<class TrailRenderer*> trails;
        std::vector<const class SceneObject*> stack;
    };
    /// Walks the roots [begin, end) into the slice (any thread).
    static void Walk(const std::vector<class SceneObject*>& roots, std::size_t begin, std::size_t end, Slice& slice);
    static void Visit(const class SceneObject& object, Slice& slice);
    /// Joins the slices' lists in order.
    void Join(std::size_t sliceCount);
    /// Advances the particles listed, in order, and drops the items of those that have ended.
    void AdvanceParticles(float scaledDelta);
    /// Advances the trails met in the walk and drops the items of those that show nothing.
    void AdvanceTrails(double scaledTime);
    void SortBySortingOrder();

    std::vector<Item> items_;
    std::vector<Item> sorted_;
    std::vector<int> orders_;
    std::vector<Camera*> cameras_;
    std::vector<class TrailRenderer*> trails_;
    std::vector<std::unique_ptr<Slice>> slices_;  // kept from frame to frame with their memory
};

}  // namespace platform
