#pragma once

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiAffine.h"

namespace platform {

class Canvas;
class SceneObject;

/// Where a UI element lies: its rectangle in its own space (where its children are laid out) and
/// the map from that space to canvas units.
struct UiFrame {
    UiRect rect;
    UiAffine toCanvas;

    /// The frame of a canvas: the whole screen in its canvas units.
    static UiFrame OfCanvas(const Canvas* canvas);
    /// The frame of an element laid out in its parent's frame by its RectTransform and its
    /// object's local scale and rotation (about its pivot).
    static UiFrame OfChild(const UiFrame& parent, const RectTransform& element);
    /// The frame of an object, found by walking up to its canvas; objects without a RectTransform
    /// pass their parent's frame through.
    static UiFrame Of(const SceneObject& object);
    /// Screen pixels per canvas unit of the canvas above an object (1 when there is none).
    static float ScaleAbove(const SceneObject& object);
    /// The four corners of rect under map, counter-clockwise from the bottom-left.
    static void Corners(const UiRect& rect, const UiAffine& map, Vec2 corners[4]);
    /// The axis-aligned rectangle around the corners of rect under map.
    static UiRect Bounds(const UiRect& rect, const UiAffine& map);
};

}  // namespace platform
