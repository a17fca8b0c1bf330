/*
 * Gathers what a scene has to draw into items_, ordered by sorting order, and its cameras into
 * cameras_, ordered by depth. Collect shares the root objects out in slices; Walk and Visit fill
 * each slice's own buffers on whichever thread takes it, and Join strings them together in root
 * order. Particle systems and trails are then advanced, and those left with nothing to draw are
 * dropped before sorting. The steps depend on this order: Join fills the trails_ that
 * AdvanceTrails works through and empties.
 */
#include "platform/render/internal/WorldCollector.h"

#include <algorithm>

#include "platform/render/internal/BandWorkers.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

/// Trails a worker advances at a time.
constexpr std::size_t kTrailsPerSlice = 256;
/// Root objects whose trees a worker walks at a time (a ball is a root with two children).
constexpr std::size_t kRootsPerSlice = 32;

}  // namespace

void WorldCollector::Collect(const Scene& scene, double scaledTime, float scaledDelta) {
    const auto& roots = scene.Roots();
    // Rounds up, so 70 roots make three slices of 32, 32 and 6, and no roots make none.
    const std::size_t sliceCount = (roots.size() + kRootsPerSlice - 1) / kRootsPerSlice;
    while (slices_.size() < sliceCount) slices_.push_back(std::make_unique<Slice>());
    // Pieces may run at the same time without a lock because each writes only its own Slice, and
    // slices_ itself is grown beforehand.
    BandWorkers::Shared().Run(static_cast<int>(sliceCount), [this, &roots](int index) {
        const std::size_t begin = static_cast<std::size_t>(index) * kRootsPerSlice;
        Walk(roots, begin, std::min(roots.size(), begin + kRootsPerSlice), *slices_[static_cast<std::size_t>(index)]);
    });
    Join(sliceCount);
    AdvanceParticles(scaledDelta);
    AdvanceTrails(scaledTime);
    SortBySortingOrder();
    // Stable, so cameras of equal depth stay in the order the walk met them.
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* left, const Camera* right) { return left->Depth() < right->Depth(); });
}

void WorldCollector::Walk(const std::vector<SceneObject*>& roots, std::size_t begin, std::size_t end, Slice& slice) {
    slice.items.clear();
    slice.cameras.clear();
    slice.trails.clear();
    std::vector<const SceneObject*>& stack = slice.stack;
    stack.clear();
    // Pushed last first, so that roots[begin] is popped first. Counting down with root - 1 keeps
    // the unsigned index from wrapping when begin is 0.
    for (std::size_t root = end; root > begin; --root) stack.push_back(roots[root - 1]);
    // Depth first in sibling order, without recursion: children go on the stack last first.
    while (!stack.empty()) {
        const SceneObject* object = stack.back();
        stack.pop_back();
        // Skipping here also leaves out the whole subtree, as the children are never pushed.
        if (!object->ActiveInHierarchy()) continue;
        Visit(*object, slice);
        const auto& children = object->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(*child);
    }
}

void WorldCollector::Join(std::size_t sliceCount) {
    items_.clear();
    cameras_.clear();
    trails_.clear();
    // Goes by slice index, not by which worker finished first, so the result is the same for any
    // number of threads. Slices past sliceCount may still hold pointers from an earlier, larger
    // walk and must not be read.
    for (std::size_t index = 0; index < sliceCount; ++index) {
        const Slice& slice = *slices_[index];
        items_.insert(items_.end(), slice.items.begin(), slice.items.end());
        cameras_.insert(cameras_.end(), slice.cameras.begin(), slice.cameras.end());
        trails_.insert(trails_.end(), slice.trails.begin(), slice.trails.end());
    }
}

void WorldCollector::AdvanceParticles(float scaledDelta) {
    // The predicate does the advancing too: it is applied once to each item, so a system moves one
    // step per call and leaves the list in the same step it dies.
    std::erase_if(items_, [scaledDelta](const Item& item) {
        if (item.kind != RenderKind::Particles) return false;
        auto* particles = static_cast<ParticleSystem*>(item.component);
        particles->Advance(scaledDelta);
        return !particles->IsAlive();
    });
}

void WorldCollector::AdvanceTrails(double scaledTime) {
    // Each trail reads its own object's pose and writes only itself.
    const std::size_t sliceCount = (trails_.size() + kTrailsPerSlice - 1) / kTrailsPerSlice;
    // 600 trails make slices of 256, 256 and 88; up to 256 make a single one, which Run handles on
    // the calling thread.
    BandWorkers::Shared().Run(static_cast<int>(sliceCount), [this, scaledTime](int slice) {
        const std::size_t begin = static_cast<std::size_t>(slice) * kTrailsPerSlice;
        const std::size_t end = std::min(trails_.size(), begin + kTrailsPerSlice);
        for (std::size_t i = begin; i < end; ++i) trails_[i]->Advance(scaledTime);
    });
    trails_.clear();
    // A trail of fewer than two points draws nothing.
    std::erase_if(items_, [](const Item& item) {
        return item.kind == RenderKind::Trail && static_cast<const TrailRenderer*>(item.component)->PointCount() < 2;
    });
}

void WorldCollector::SortBySortingOrder() {
    // Scenes use a handful of sorting orders: one pass per order keeps hierarchy order within
    // each, and allocates nothing once the buffers have grown.
    orders_.clear();
    for (const Item& item : items_) {
        if (std::find(orders_.begin(), orders_.end(), item.sortingOrder) == orders_.end()) {
            orders_.push_back(item.sortingOrder);
        }
    }
    // With one order or none, items_ is already in its final order.
    if (orders_.size() < 2) return;
    std::sort(orders_.begin(), orders_.end());
    sorted_.clear();
    // Orders 5, 0, 5 for items A, B, C give B, then A and C.
    for (const int order : orders_) {
        for (const Item& item : items_) {
            if (item.sortingOrder == order) sorted_.push_back(item);
        }
    }
    // Swapping instead of copying lets both buffers keep their capacity for the next call.
    items_.swap(sorted_);
}

// Runs on worker threads, so it may write only to the slice it is given.
void WorldCollector::Visit(const SceneObject& object, Slice& slice) {
    const auto* entries = RenderRegistry::On(object);
    if (!entries) return;
    for (const RenderRegistry::Entry& entry : *entries) {
        if (!entry.component->Enabled()) continue;
        int sortingOrder = 0;
        switch (entry.kind) {
            case RenderKind::Sprite: {
                // The casts in this switch are unchecked: an entry's kind must match its
                // component's real type.
                auto* sprite = static_cast<SpriteRenderer*>(entry.component);
                // Inside the switch, continue moves on to the next entry and so skips the
                // push_back below, while break reaches it.
                if (!sprite->GetSprite()) continue;
                sortingOrder = sprite->SortingOrder();
                break;
            }
            case RenderKind::Trail: {
                // Advanced once the walk is done, shared among the band workers.
                auto* trail = static_cast<TrailRenderer*>(entry.component);
                // The trail goes into both lists: here to be advanced, and into items to be drawn.
                slice.trails.push_back(trail);
                sortingOrder = trail->SortingOrder();
                break;
            }
            case RenderKind::Particles:
                // Advanced once the walk is done, in walk order.
                sortingOrder = static_cast<ParticleSystem*>(entry.component)->Main().sortingOrder;
                break;
            case RenderKind::WorldText: {
                auto* text = static_cast<TextMesh*>(entry.component);
                if (text->Text().empty()) continue;
                sortingOrder = text->SortingOrder();
                break;
            }
            case RenderKind::Camera: slice.cameras.push_back(static_cast<Camera*>(entry.component)); continue;
            default: continue;
        }
        slice.items.push_back({sortingOrder, entry.kind, entry.component});
    }
}

}  // namespace platform
