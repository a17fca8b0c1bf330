#include "platform/render/internal/WorldCollector.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Scene.h"

namespace platform {

void WorldCollector::Collect(const Scene& scene, double scaledTime, float scaledDelta) {
    items_.clear();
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
        Visit(*object, scaledTime, scaledDelta);
        const auto& children = object->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) stack_.push_back(*child);
    }
    SortBySortingOrder();
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* left, const Camera* right) { return left->Depth() < right->Depth(); });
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

void WorldCollector::Visit(const SceneObject& object, double scaledTime, float scaledDelta) {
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
                auto* trail = static_cast<TrailRenderer*>(entry.component);
                trail->Advance(scaledTime);
                if (trail->PointCount() < 2) continue;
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
