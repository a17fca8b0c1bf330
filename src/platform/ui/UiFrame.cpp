/*
 * Computes UI layout on demand, from the canvas down to an element, and stores nothing between
 * calls. Each step yields a rectangle in the element's own unscaled space and a map to canvas
 * units, so scale and rotation never alter the rectangle, only the map that descendants inherit.
 */
#include "platform/ui/UiFrame.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

UiFrame UiFrame::OfCanvas(const Canvas* canvas) {
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return {{0.0f, 0.0f, static_cast<float>(Screen::Width()) / scale, static_cast<float>(Screen::Height()) / scale},
            {}};
}

UiFrame UiFrame::OfChild(const UiFrame& parent, const RectTransform& element) {
    const UiRect& outer = parent.rect;
    const Vec2 anchorMin = element.AnchorMin();
    const Vec2 anchorMax = element.AnchorMax();
    const Vec2 low{outer.x + anchorMin.x * outer.width, outer.y + anchorMin.y * outer.height};
    const Vec2 high{outer.x + anchorMax.x * outer.width, outer.y + anchorMax.y * outer.height};
    // With a parent 800 wide at x 0, anchors 0 and 1, a size delta of -40, pivot 0.5 and no
    // anchored offset, the width is 760, the pivot point lies at 400 and the left edge at 20.
    const Vec2 size = high - low + element.SizeDelta();
    const Vec2 pivot = element.Pivot();
    const Vec2 pivotPoint =
        Vec2{low.x + (high.x - low.x) * pivot.x, low.y + (high.y - low.y) * pivot.y} + element.AnchoredPosition();
    UiFrame frame;
    frame.rect = {pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};
    const SceneObject& object = element.Owner();
    const Vec3 scale = object.LocalScale();
    // The element's own scale and turn apply first and the parent's map last; swapping them would
    // turn the element about the wrong point under a scaled or rotated parent.
    frame.toCanvas =
        parent.toCanvas.After(UiAffine::ScaleAndTurnAbout(pivotPoint, {scale.x, scale.y}, object.LocalRotation()));
    return frame;
}

UiFrame UiFrame::Of(const SceneObject& object) {
    // A canvas ends the climb, so a nested canvas starts again from the full screen and ignores
    // the maps of its ancestors.
    if (const auto* canvas = object.GetComponent<Canvas>()) return OfCanvas(canvas);
    const UiFrame parent = object.Parent() ? Of(*object.Parent()) : OfCanvas(nullptr);
    const auto* element = object.GetComponent<RectTransform>();
    return element ? OfChild(parent, *element) : parent;
}

float UiFrame::ScaleAbove(const SceneObject& object) {
    const auto* canvas = object.GetComponentInParent<Canvas>();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

void UiFrame::Corners(const UiRect& rect, const UiAffine& map, Vec2 corners[4]) {
    corners[0] = map.Apply({rect.x, rect.y});
    corners[1] = map.Apply({rect.x + rect.width, rect.y});
    corners[2] = map.Apply({rect.x + rect.width, rect.y + rect.height});
    corners[3] = map.Apply({rect.x, rect.y + rect.height});
}

UiRect UiFrame::Bounds(const UiRect& rect, const UiAffine& map) {
    Vec2 corners[4];
    Corners(rect, map, corners);
    // Each corner is compared because a turn or mirror can make any of them the lowest: with x
    // scaled by -1, corner 0 is on the right.
    float lowX = corners[0].x, lowY = corners[0].y, highX = corners[0].x, highY = corners[0].y;
    for (const Vec2& corner : corners) {
        lowX = std::min(lowX, corner.x);
        lowY = std::min(lowY, corner.y);
        highX = std::max(highX, corner.x);
        highY = std::max(highY, corner.y);
    }
    return {lowX, lowY, highX - lowX, highY - lowY};
}

}  // namespace platform
