/*
 * Attaches the canvas, element and effect components that make a screen move, and fills in their
 * timing; nothing is animated here. AddPopIn and AddBreathing share one GUIElement per object and
 * append to its spawnEffects, which are started in that order. Call AddPopIn before AddBreathing
 * on the same object, because the pulse takes its wait from the pop-in it finds there.
 */
#include "game/screens/effects/ScreenMotion.h"

#include <algorithm>

#include "game/screens/effects/Enlarge.h"
#include "game/screens/effects/GUICanvas.h"
#include "game/screens/effects/GUIElement.h"
#include "game/screens/effects/Pulsate.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasRenderer.h"

namespace vellix::motion {

using platform::SceneObject;

namespace {

GUIElement* ElementOn(SceneObject* object) {
    if (auto* element = object->GetComponent<GUIElement>()) return element;
    // The renderer goes on before the element, so that it is already there when the element looks
    // for one.
    if (!object->GetComponent<platform::CanvasRenderer>()) object->AddComponent<platform::CanvasRenderer>();
    return object->AddComponent<GUIElement>();
}

}  // namespace

GUICanvas* AnimateScreen(SceneObject* root, bool unscaledTime) {
    auto* canvas = root->GetComponent<GUICanvas>();
    if (!canvas) canvas = root->AddComponent<GUICanvas>();
    canvas->animateOnUnscaledTime = unscaledTime;
    return canvas;
}

GUIElement* AddPopIn(SceneObject* object, float delay, const PopIn& popIn) {
    GUIElement* element = ElementOn(object);
    element->secondsToWaitToStart = delay;
    auto* enlarge = object->AddComponent<Enlarge>();
    enlarge->enlargmentVelocity = popIn.velocity;
    enlarge->maxDilatationOffset = popIn.overshoot;
    element->spawnEffects.emplace_back(enlarge);
    return element;
}

float PopInChildren(SceneObject* frame, const PopIn& popIn, std::initializer_list<std::string_view> skip) {
    float delay = popIn.firstDelay;
    for (SceneObject* child : frame->Children()) {
        if (std::find(skip.begin(), skip.end(), child->Name()) != skip.end()) continue;
        AddPopIn(child, delay, popIn);
        // Only a child that pops in uses up a delay: with the defaults, three such children start
        // at 0, 0.03 and 0.06, and 0.09 is returned.
        delay += popIn.stagger;
    }
    return delay;
}

void AddBreathing(SceneObject* object, const Breath& breath) {
    GUIElement* element = ElementOn(object);
    auto* pulse = object->AddComponent<Pulsate>();
    pulse->enlargmentVelocity = breath.velocity;
    pulse->maxDilatationOffset = breath.offset;
    // The pop-in's length, worked out from the size the element is built at (its resting size).
    if (auto* enlarge = object->GetComponent<Enlarge>()) {
        enlarge->finalSize = object->LocalScale();
        // Worked out once, here: later changes to the pop-in's speed or size do not reach this
        // wait.
        pulse->secondsToWaitToStart = enlarge->AnimationSeconds();
    }
    element->spawnEffects.emplace_back(pulse);
}

}  // namespace vellix::motion
