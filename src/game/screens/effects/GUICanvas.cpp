#include "game/screens/effects/GUICanvas.h"

#include <algorithm>

#include "game/screens/effects/GUIEffect.h"
#include "game/screens/effects/GUIElement.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace vellix {

using platform::SceneObject;
using platform::StepRoutine;

namespace {

/// Switched on from object up to (not including) top: the element shows once top does.
bool ActiveUpTo(const SceneObject& object, const SceneObject& top) {
    for (const SceneObject* at = &object; at && at != &top; at = at->Parent()) {
        if (!at->ActiveSelf()) return false;
    }
    return true;
}

}  // namespace

void GUICanvas::OnCreate() { CollectElements(); }

void GUICanvas::CollectElements() {
    // The children are switched on after this object's own behaviours have been created, so
    // "active" is read from their own flags.
    guiElements.clear();
    for (GUIElement* element : Owner().GetComponentsInChildren<GUIElement>(true)) {
        if (ActiveUpTo(element->Owner(), Owner())) guiElements.emplace_back(element);
    }
}

void GUICanvas::OnEnable() {
    isDeactivating = false;
    // An exit still running from an earlier hide stops animating.
    disableAllDisappearEffects();
    spawnCanvasElements();
}

void GUICanvas::activateCanvas() {
    // Showing the screen runs OnEnable at once when it was hidden.
    isDeactivating = false;
    const bool wasHidden = !Owner().ActiveInHierarchy();
    Owner().SetActive(true);
    // A screen shown again while it leaves stays shown.
    StopRoutine(exit_);
    if (wasHidden) return;  // OnEnable has just done the rest
    isDeactivating = false;
    disableAllDisappearEffects();
    spawnCanvasElements();
}

void GUICanvas::deactivateCanvas() {
    if (!Owner().ActiveInHierarchy()) return;
    StopRoutine(exit_);
    exit_ = StartRoutine(ExitRoutine());
}

StepRoutine GUICanvas::ExitRoutine() {
    // The screen ignores presses from now on.
    isDeactivating = true;
    deactivateCanvasButtons();
    // Entrances still running stop where they are.
    disableAllSpawnEffects();
    for (const auto& element : guiElements) {
        if (element) StopRoutine(element->entrance_);
    }
    for (const auto& element : guiElements) {
        if (element && element->Owner().ActiveInHierarchy()) element->disappear();
    }
    co_await platform::WaitFor(StartRoutine(WaitSeconds(secondsToWaitBeforeDeactivating, animateOnUnscaledTime)));
    // The routine ends with the object.
    Owner().SetActive(false);
}

void GUICanvas::spawnCanvasElements() {
    activateCanvasButtons();
    // All elements run side by side.
    for (const auto& element : guiElements) {
        if (element && ActiveUpTo(element->Owner(), Owner())) SpawnElement(*element);
    }
}

void GUICanvas::SpawnElement(GUIElement& element) {
    StopRoutine(element.entrance_);
    element.entranceOwner_ = this;
    element.entrance_ = StartRoutine(element.spawn());
}

void GUICanvas::activateCanvasButtons() { SetButtonsAllowed(true); }

void GUICanvas::deactivateCanvasButtons() { SetButtonsAllowed(false); }

void GUICanvas::SetButtonsAllowed(bool allowed) {
    for (platform::Button* button : Owner().GetComponentsInChildren<platform::Button>(true)) {
        button->SetCanvasAllows(allowed);
    }
}

void GUICanvas::disableAllSpawnEffects() {
    for (const auto& element : guiElements) {
        if (!element) continue;
        for (const auto& effect : element->spawnEffects) {
            if (effect) effect->setIsExecuting(false);
        }
    }
}

void GUICanvas::disableAllDisappearEffects() {
    for (const auto& element : guiElements) {
        if (!element) continue;
        for (const auto& effect : element->disappearEffects) {
            if (effect) effect->setIsExecuting(false);
        }
    }
}

bool GUICanvas::Shown() const { return Owner().ActiveInHierarchy() && !isDeactivating; }

bool GUICanvas::InTransition(const SceneObject& object) {
    for (const SceneObject* at = &object; at; at = at->Parent()) {
        for (GUIElement* element : at->GetComponents<GUIElement>()) {
            if (element->Entering()) return true;
        }
        if (const GUICanvas* canvas = at->GetComponent<GUICanvas>(); canvas && canvas->isDeactivating) return true;
    }
    return false;
}

float GUICanvas::EntranceSeconds(const SceneObject& object) {
    const float frame = platform::Engine::Current().FixedFrameStep();
    float longest = 0.0f;
    for (const SceneObject* at = &object; at; at = at->Parent()) {
        for (GUIElement* element : at->GetComponents<GUIElement>()) {
            longest =
                std::max(longest, element->EntranceSeconds() + frame * static_cast<float>(element->EntranceFrames()));
        }
    }
    return longest;
}

bool GUICanvas::OnUnscaledTime(const SceneObject& object) {
    const GUICanvas* canvas = object.GetComponentInParent<GUICanvas>();
    return canvas && canvas->animateOnUnscaledTime;
}

float GUICanvas::FrameStep(const SceneObject& object) {
    return OnUnscaledTime(object) ? platform::Time::UnscaledDeltaTime() : platform::Time::DeltaTime();
}

StepRoutine GUICanvas::WaitSeconds(float seconds, bool unscaled) {
    float waited = 0.0f;
    do {
        co_await platform::NextFrame{};
        waited += unscaled ? platform::Time::UnscaledDeltaTime() : platform::Time::DeltaTime();
    } while (waited < seconds);
}

}  // namespace vellix
