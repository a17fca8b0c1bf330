#include "game/screens/effects/GUIElement.h"

#include <algorithm>

#include "game/screens/effects/GUICanvas.h"
#include "game/screens/effects/GUIEffect.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasRenderer.h"

namespace vellix {

using platform::StepRoutine;

void GUIElement::OnCreate() {
    canvasRenderer = Owner().GetComponent<platform::CanvasRenderer>();
    if (!canvasRenderer) canvasRenderer = Owner().AddComponent<platform::CanvasRenderer>();
    originalAlpha = canvasRenderer->Alpha();
}

void GUIElement::OnEnable() {
    if (Entering()) return;  // its canvas is showing it right now
    GUICanvas* canvas = Owner().GetComponentInParent<GUICanvas>();
    if (canvas && canvas->Shown()) canvas->SpawnElement(*this);
}

void GUIElement::OnDisable() {
    for (const auto& effect : spawnEffects) {
        if (effect) effect->reset();
    }
    for (const auto& effect : disappearEffects) {
        if (effect) effect->reset();
    }
}

void GUIElement::OnDestroy() {
    if (GUICanvas* canvas = entranceOwner_.Get()) canvas->StopRoutine(entrance_);
}

StepRoutine GUIElement::spawn() {
    restReached_ = false;
    // The element may have vanished in an exit: it shows at its own alpha again.
    canvasRenderer = Owner().GetComponent<platform::CanvasRenderer>();
    if (canvasRenderer && Created()) canvasRenderer->SetAlpha(originalAlpha);
    // At least a frame, so that every element of a screen that has just been switched on has
    // been created (and has taken its resting size) before its effects begin.
    float waited = 0.0f;
    do {
        co_await platform::NextFrame{};
        waited += GUICanvas::FrameStep(Owner());
    } while (waited < secondsToWaitToStart);
    if (!Owner().ActiveInHierarchy()) co_return;  // switched off meanwhile: it shows no more
    if (canvasRenderer) canvasRenderer->SetAlpha(originalAlpha);
    // Each effect's start routine lasts a frame or so: the animations overlap.
    for (std::size_t i = 0; i < spawnEffects.size(); ++i) {
        restReached_ = !RestEffectsFrom(i);
        GUIEffect* effect = spawnEffects[i].Get();
        if (!effect) continue;
        effect->Initialize();
        co_await platform::WaitFor(StartRoutine(effect->startEffect()));
    }
    restReached_ = true;
}

bool GUIElement::RestEffectsFrom(std::size_t first) const {
    for (std::size_t i = first; i < spawnEffects.size(); ++i) {
        if (spawnEffects[i] && spawnEffects[i]->BringsToRest()) return true;
    }
    return false;
}

void GUIElement::disappear() {
    if (disappearEffects.empty() && canvasRenderer) canvasRenderer->SetAlpha(0.0f);
    for (const auto& effect : disappearEffects) {
        if (effect) StartRoutine(effect->startEffect());
    }
}

bool GUIElement::Entering() const {
    const bool settling =
        std::any_of(spawnEffects.begin(), spawnEffects.end(),
                    [](const platform::Ref<GUIEffect>& effect) { return effect && effect->Settling(); });
    if (settling) return true;
    return !restReached_ && entrance_.IsSet() && platform::Engine::Current().Routines().IsRunning(entrance_);
}

float GUIElement::EntranceSeconds() const {
    float starts = secondsToWaitToStart;
    float longest = 0.0f;
    for (const auto& effect : spawnEffects) {
        if (!effect || !effect->BringsToRest()) continue;
        starts += std::max(effect->secondsToWaitToStart, 0.0f);
        longest = std::max(longest, starts + effect->AnimationSeconds());
    }
    return std::max(starts, longest);
}

int GUIElement::EntranceFrames() const { return 2 + 2 * static_cast<int>(spawnEffects.size()); }

}  // namespace vellix
