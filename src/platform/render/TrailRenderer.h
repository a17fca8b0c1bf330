#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

namespace platform {

/// A fading ribbon behind a moving object: the points its object passed in the last Time()
/// seconds, from StartWidth/StartColor at the head to EndWidth/EndColor at the tail. Colours may
/// be changed every frame. Drawn with SDL_RenderGeometry.
///
/// The points are kept in a ring that is allocated with the first point and let go when the last
/// one has faded: an object standing still adds none, so a still (or undrawn) trail holds no
/// memory, which matters with thousands of balls at rest in a pile.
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
    void Clear();

    struct Point {
        Vec2 position;
        double time;
    };
    /// How many points the trail has.
    std::size_t PointCount() const { return count_; }
    /// The point `fromHead` places behind the head (0: the newest). Engine use.
    const Point& PointAt(std::size_t fromHead) const { return ring_[(head_ + fromHead) % ring_.size()]; }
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
    void PushHead(Point point);

    std::vector<Point> ring_;  ///< empty until the first point
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool emitted_ = false;  ///< lastEmitted_ holds where the object was at the newest point
    Vec2 lastEmitted_;
};

}  // namespace platform
