/*
 * Builds a JSON snapshot of the animated interface elements by walking the canvases of the active
 * scene and the elements below each. Every element is named by its path from the canvas's object,
 * and its scale, alpha and click state are read live at the moment of the call. Nothing is kept
 * between calls, and a current engine with an active scene has to exist first.
 */
#include "app/ElementsDump.h"

#include <string>
#include <vector>

#include "game/screens/effects/GUICanvas.h"
#include "game/screens/effects/GUIElement.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"

namespace vellix {

using nlohmann::json;
using platform::SceneObject;

namespace {

/// "Name", or "Name#2", "Name#3", ... for later siblings of the same name.
std::string SegmentOf(const SceneObject& object) {
    // The count stops at the object itself, so the number follows sibling order: with three
    // children named "Row", the second finds one before it and becomes "Row#2". The object must
    // have a parent, as anything below a screen does.
    int sameNamedBefore = 0;
    for (const SceneObject* sibling : object.Parent()->Children()) {
        if (sibling == &object) break;
        if (sibling->Name() == object.Name()) ++sameNamedBefore;
    }
    return sameNamedBefore == 0 ? object.Name() : object.Name() + "#" + std::to_string(sameNamedBefore + 1);
}

/// The screen's name, then the names below it, leaving out the content frame every screen has.
std::string PathOf(const SceneObject& object, const SceneObject& screen) {
    std::vector<std::string> segments;
    // Climbs from the object to the screen, so the segments come out innermost first and are
    // joined in reverse below. An element on the screen's own object gives just the screen's name.
    for (const SceneObject* at = &object; at && at != &screen; at = at->Parent()) {
        // Only a "Frame" directly under the screen is dropped; a deeper one keeps its segment, so
        // MainMenuGUI, Frame, PlayButton reads "MainMenuGUI/PlayButton".
        if (at->Parent() != &screen || at->Name() != "Frame") segments.push_back(SegmentOf(*at));
    }
    std::string path = screen.Name();
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) path.append("/").append(*segment);
    return path;
}

// Null means there is no button here at all, while false means a button that would not take a
// click now.
json PressableOf(const SceneObject& object) {
    const auto* button = object.GetComponent<platform::Button>();
    if (!button) return nullptr;
    return button->Pressable() && button->IsActiveAndEnabled() && !GUICanvas::InTransition(object);
}

json ElementAsJson(const GUIElement& element, const SceneObject& screen) {
    const SceneObject& object = element.Owner();
    // An element without a renderer of its own is reported with alpha 1.
    const auto* renderer = object.GetComponent<platform::CanvasRenderer>();
    return {{"path", PathOf(object, screen)},
            {"scale", object.LocalScale().x},
            {"alpha", renderer ? renderer->Alpha() : 1.0f},
            {"pressable", PressableOf(object)},
            {"entering", element.Entering()}};
}

}  // namespace

json ElementsDump::Capture() {
    json elements = json::array();
    json leaving = json::array();
    for (const GUICanvas* canvas : platform::Engine::Current().ActiveScene().FindAll<GUICanvas>()) {
        for (const GUIElement* element : canvas->Owner().GetComponentsInChildren<GUIElement>()) {
            elements.push_back(ElementAsJson(*element, canvas->Owner()));
        }
        // Still shown, its exit effects playing until it hides.
        if (canvas->isDeactivating) leaving.push_back(canvas->Owner().Name());
    }
    return {{"elements", elements}, {"leavingScreens", leaving}};
}

}  // namespace vellix
