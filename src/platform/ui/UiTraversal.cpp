/*
 * Puts canvases and their objects in back-to-front order, so the last one visited lies on top.
 * Walk hands the frame and alpha down the recursion, and each object builds on its parent's result
 * instead of climbing to the root again. The frame in an Element refers to a local of the walk, so
 * a visitor that needs it later must copy it.
 */
#include "platform/ui/UiTraversal.h"

#include <algorithm>

#include "platform/render/RenderRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"

namespace platform {
namespace {

/// Sibling indices from the root down: comparing them orders objects as a depth-first walk
/// meets them.
std::vector<int> HierarchyPath(const SceneObject& object) {
    std::vector<int> path;
    for (const SceneObject* step = &object; step; step = step->Parent()) path.push_back(step->SiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

bool CarriesCanvas(const SceneObject& object) {
    const auto* entries = RenderRegistry::On(object);
    if (!entries) return false;
    return std::any_of(entries->begin(), entries->end(),
                       [](const RenderRegistry::Entry& entry) { return entry.kind == RenderKind::Canvas; });
}

float OwnAlpha(const SceneObject& object) {
    const auto* renderer = object.GetComponent<CanvasRenderer>();
    return renderer ? renderer->Alpha() : 1.0f;
}

float AncestorAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    for (const SceneObject* step = object.Parent(); step; step = step->Parent()) alpha *= OwnAlpha(*step);
    return alpha;
}

void Visit(SceneObject& object, const UiFrame& parentFrame, float parentAlpha,
           const std::function<void(const UiTraversal::Element&)>& visit) {
    // Tested before visit, so a nested canvas's own object is skipped here too; otherwise it would
    // be met both in this walk and in its own.
    if (!object.ActiveInHierarchy() || CarriesCanvas(object)) return;
    const auto* rectTransform = object.GetComponent<RectTransform>();
    const UiFrame frame = rectTransform ? UiFrame::OfChild(parentFrame, *rectTransform) : parentFrame;
    // Alphas multiply down the tree: 0.5 under a parent at 0.5 gives 0.25.
    const float alpha = parentAlpha * OwnAlpha(object);
    visit({object, rectTransform, frame, alpha});
    for (std::size_t i = 0; i < object.Children().size(); ++i) Visit(*object.Children()[i], frame, alpha, visit);
}

}  // namespace

std::vector<Canvas*> UiTraversal::CanvasesInDrawOrder(const Scene& scene) {
    struct Ordered {
        Canvas* canvas;
        std::vector<int> path;
    };
    std::vector<Ordered> ordered;
    for (Component* registered : RenderRegistry::Canvases()) {
        // The cast is unchecked and relies on Canvases() listing nothing but Canvas components.
        Canvas* canvas = static_cast<Canvas*>(registered);
        if (&canvas->OwnerScene() == &scene && canvas->IsActiveAndEnabled()) {
            ordered.push_back({canvas, HierarchyPath(canvas->Owner())});
        }
    }
    std::sort(ordered.begin(), ordered.end(), [](const Ordered& left, const Ordered& right) {
        if (left.canvas->SortingOrder() != right.canvas->SortingOrder()) {
            return left.canvas->SortingOrder() < right.canvas->SortingOrder();
        }
        // Paths compare index by index and a prefix comes first: {0, 2} sorts before {0, 2, 1},
        // and both before {1}. At equal sorting order a nested canvas is thus drawn over the one
        // around it.
        return left.path < right.path;
    });
    std::vector<Canvas*> canvases;
    canvases.reserve(ordered.size());
    for (const Ordered& entry : ordered) canvases.push_back(entry.canvas);
    return canvases;
}

void UiTraversal::Walk(const Canvas& canvas, const std::function<void(const Element&)>& visit) {
    SceneObject& root = canvas.Owner();
    if (!root.ActiveInHierarchy()) return;
    const UiFrame frame = UiFrame::OfCanvas(&canvas);
    // The walk starts at the canvas, so the alphas above it must be gathered here for a nested
    // canvas to fade with its ancestors.
    const float alpha = AncestorAlpha(root) * OwnAlpha(root);
    // rectTransform is null here even if the object has one, so pointer routing, which requires
    // it, passes over the canvas's own object.
    visit({root, nullptr, frame, alpha});
    for (std::size_t i = 0; i < root.Children().size(); ++i) Visit(*root.Children()[i], frame, alpha, visit);
}

}  // namespace platform
