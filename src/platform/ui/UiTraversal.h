#pragma once

#include <functional>
#include <vector>

#include "platform/ui/UiFrame.h"

namespace platform {

class Canvas;
class Scene;
class SceneObject;

/// Walks UI the way it is drawn, for the renderer and for pointer routing alike, so that what
/// takes a press is what is seen on top.
class UiTraversal {
public:
    /// One object met on the walk.
    struct Element {
        SceneObject& object;
        const RectTransform* rectTransform;  ///< null for an object that passes its parent's frame on
        const UiFrame& frame;                ///< canvas units
        float alpha;                         ///< the CanvasRenderer alphas of the object and its ancestors, multiplied
    };

    /// The enabled canvases of a scene on active objects, in draw order: sorting order, then
    /// hierarchy order.
    static std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene);
    /// Visits the canvas's object and every active object below it, depth first in sibling order
    /// (draw order); a nested canvas and what lies below it are left to their own walk.
    static void Walk(const Canvas& canvas, const std::function<void(const Element&)>& visit);
};

}  // namespace platform
