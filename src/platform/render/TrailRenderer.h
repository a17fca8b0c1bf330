#pragma once

#include <deque>

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

namespace platform {

/// A fading ribbon behind a moving object: the points its object passed in the last Time()
/// seconds, from StartWidth/StartColor at the head to EndWidth/EndColor at the tail. Colours may
/// be changed every frame. Drawn with SDL_RenderGeometry.
class TrailRenderer : public Component {
public:
    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer& other);

    /// How long a point stays, in seconds of scaled time.
    float Time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    float StartWidth() const { return startWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    float EndWidth() const { return endWidth_; }
    void SetEndWidth(float width) { endWidth_ = width; }
    Rgba StartColor() const { return startColor_; }
    void SetStartColor(Rgba color) { startColor_ = color; }
    Rgba EndColor() const { return endColor_; }
    void SetEndColor(Rgba color) { endColor_ = color; }
    /// Off: no new points are added (the old ones still fade).
    bool Emitting() const { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    /// Forgets every point.
    void Clear() { points_.clear(); }

    struct Point {
        Vec2 position;
        double time;
    };
    /// Head first. Engine use.
    const std::deque<Point>& Points() const { return points_; }
    /// Adds the object's position and drops old points; called by the renderer every frame.
    void Advance(double now);

    void OnAttached() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnDetached() override;

private:
    float time_ = 0.3f;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.0f;
    Rgba startColor_ = Rgba::White();
    Rgba endColor_ = Rgba::White().WithAlpha(0.0f);
    bool emitting_ = true;
    int sortingOrder_ = -1;
    std::deque<Point> points_;
};

}  // namespace platform
