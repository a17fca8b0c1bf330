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

}  // namespace

void WorldCollector::Collect(const Scene& scene, double scaledTime, float scaledDelta) {
    items_.clear();
    trails_.clear();
    cameras_.clear();
    order_ = 0;
    stack_.clear();
    const auto& roots = scene.Roots();
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) stack_.push_back(*root);
    // Depth first in sibling order, without recursion: children go on the stack last first.
    while (!stack_.empty()) {
        const SceneObject* object = stack_.back();
        stack_.pop_back();
        if (!object->ActiveInHierarchy()) continue;
        Visit(*object, scaledDelta);
        const auto& children = object->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) stack_.push_back(*child);
    }
    AdvanceTrails(scaledTime);
    SortBySortingOrder();
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* left, const Camera* right) { return left->Depth() < right->Depth(); });
}

void WorldCollector::AdvanceTrails(double scaledTime) {
    // Each trail reads its own object's pose and writes only itself.
    const std::size_t sliceCount = (trails_.size() + kTrailsPerSlice - 1) / kTrailsPerSlice;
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
    if (orders_.size() < 2) return;
    std::sort(orders_.begin(), orders_.end());
    sorted_.clear();
    for (const int order : orders_) {
        for (const Item& item : items_) {
            if (item.sortingOrder == order) sorted_.push_back(item);
        }
    }
    items_.swap(sorted_);
}

void WorldCollector::Visit(const SceneObject& object, float scaledDelta) {
    const auto* entries = RenderRegistry::On(object);
    if (!entries) return;
    const std::uint32_t order = order_++;
    for (const RenderRegistry::Entry& entry : *entries) {
        if (!entry.component->Enabled()) continue;
        int sortingOrder = 0;
        switch (entry.kind) {
            case RenderKind::Sprite: {
                auto* sprite = static_cast<SpriteRenderer*>(entry.component);
                if (!sprite->GetSprite()) continue;
                sortingOrder = sprite->SortingOrder();
                break;
            }
            case RenderKind::Trail: {
                // Advanced once the walk is done, shared among the band workers.
                auto* trail = static_cast<TrailRenderer*>(entry.component);
                trails_.push_back(trail);
                sortingOrder = trail->SortingOrder();
                break;
            }
            case RenderKind::Particles: {
                auto* particles = static_cast<ParticleSystem*>(entry.component);
                particles->Advance(scaledDelta);
                if (!particles->IsAlive()) continue;
                sortingOrder = particles->Main().sortingOrder;
                break;
            }
            case RenderKind::WorldText: {
                auto* text = static_cast<TextMesh*>(entry.component);
                if (text->Text().empty()) continue;
                sortingOrder = text->SortingOrder();
                break;
            }
            case RenderKind::Camera: cameras_.push_back(static_cast<Camera*>(entry.component)); continue;
            default: continue;
        }
        items_.push_back({sortingOrder, order, entry.kind, entry.component});
    }
}

}  // namespace platform
