#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/render/RenderRegistry.h"
#include "platform/scene/SceneObject.h"

namespace platform {

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Component(other),
      time_(other.time_),
      startWidth_(other.startWidth_),
      endWidth_(other.endWidth_),
      startColor_(other.startColor_),
      endColor_(other.endColor_),
      emitting_(other.emitting_),
      sortingOrder_(other.sortingOrder_) {}

void TrailRenderer::Advance(double now) {
    while (count_ > 0 && now - PointAt(count_ - 1).time > static_cast<double>(time_)) --count_;
    if (count_ == 0 && !ring_.empty()) ring_ = {};
    if (!emitting_ || !OwnerPointer()) return;
    const Vec2 here = Owner().Position().XY();
    // Standing still: nothing new to draw, and the old points fade as they would.
    if (emitted_ && here == lastEmitted_) return;
    emitted_ = true;
    lastEmitted_ = here;
    // While the clock stands still (paused) the head follows the object instead of stacking points.
    if (count_ > 0 && ring_[head_].time >= now) {
        ring_[head_].position = here;
        return;
    }
    PushHead({here, now});
}

void TrailRenderer::Clear() {
    ring_ = {};
    head_ = 0;
    count_ = 0;
    emitted_ = false;
}

void TrailRenderer::PushHead(Point point) {
    if (count_ == ring_.size()) {
        // Full: a ring twice the size, the points in order from its start. The first ring holds
        // a trail's lifetime of points at 60 frames a second, so a steady trail never grows it.
        constexpr float kFramesPerSecond = 60.0f;
        const float seconds = time_ > 0.0f ? std::min(time_, 4.0f) : 0.0f;  // NaN too
        const std::size_t first = static_cast<std::size_t>(seconds * kFramesPerSecond) + 2;
        std::vector<Point> grown;
        grown.reserve(ring_.empty() ? first : ring_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i) grown.push_back(PointAt(i));
        grown.resize(grown.capacity());
        ring_ = std::move(grown);
        head_ = 0;
    }
    head_ = (head_ + ring_.size() - 1) % ring_.size();
    ring_[head_] = point;
    ++count_;
}

void TrailRenderer::OnAttached() { RenderRegistry::Add(*this, RenderKind::Trail); }

void TrailRenderer::OnActiveChanged(bool activeInHierarchy) {
    // A trail that comes back elsewhere must not draw a streak from where it vanished.
    if (!activeInHierarchy) Clear();
}

void TrailRenderer::OnDetached() { RenderRegistry::Remove(*this); }

}  // namespace platform
