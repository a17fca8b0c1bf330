#include "platform/render/TrailRenderer.h"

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
    while (!points_.empty() && now - points_.back().time > static_cast<double>(time_)) points_.pop_back();
    if (!emitting_ || !OwnerPointer()) return;
    const Vec2 here = Owner().Position().XY();
    // While the clock stands still (paused) the head follows the object instead of stacking points.
    if (!points_.empty() && points_.front().time >= now) {
        points_.front().position = here;
        return;
    }
    points_.push_front({here, now});
}

void TrailRenderer::OnAttached() { RenderRegistry::Add(*this, RenderKind::Trail); }

void TrailRenderer::OnActiveChanged(bool activeInHierarchy) {
    // A trail that comes back elsewhere must not draw a streak from where it vanished.
    if (!activeInHierarchy) Clear();
}

void TrailRenderer::OnDetached() { RenderRegistry::Remove(*this); }

}  // namespace platform
