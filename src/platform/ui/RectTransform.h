#pragma once

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

namespace platform {

/// A rectangle in screen-space UI units (the canvas's reference pixels, origin bottom-left).
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// Where a UI element sits within its parent's rectangle: anchors (0..1 of the parent), a pivot
/// (0..1 of itself), a position of the pivot relative to the anchors, and a size (for anchors that
/// coincide; for stretched anchors, added to the anchored span). The object's local scale scales
/// the element about its pivot.
class RectTransform : public Component {
public:
    RectTransform() = default;

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchors(Vec2 anchorMin, Vec2 anchorMax) {
        anchorMin_ = anchorMin;
        anchorMax_ = anchorMax;
    }
    /// Both anchors at one point.
    void SetAnchor(Vec2 anchor) { anchorMin_ = anchorMax_ = anchor; }
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 position) { anchoredPosition_ = position; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 size) { sizeDelta_ = size; }

    /// The element's rectangle in canvas units, scale included.
    UiRect CanvasRect() const;
    /// The element's rectangle in screen pixels (origin bottom-left), scale included.
    UiRect ScreenRect() const;

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace platform
