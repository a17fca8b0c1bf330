/*
 * Gives screen effects their shared start sequence and frame loop: the start routine handles the
 * delay, while OnUpdate animates separately, driven only by the executing flag.
 */
#include "game/screens/effects/GUIEffect.h"

#include "game/screens/effects/GUICanvas.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace vellix {

using platform::StepRoutine;

void GUIEffect::OnUpdate() {
    if (isExecuting()) EffectUpdate();
}

// Enabling the effect again does not resume it; the flag has to be set anew.
void GUIEffect::OnDisable() { setIsExecuting(false); }

void GUIEffect::Initialize() { setRect(getRect()); }

StepRoutine GUIEffect::startEffect() {
    // Takes at least one frame, even with a zero delay.
    co_await platform::WaitFor(
        StartRoutine(GUICanvas::WaitSeconds(secondsToWaitToStart, GUICanvas::OnUnscaledTime(Owner()))));
    co_await platform::WaitFor(StartRoutine(effect()));
}

StepRoutine GUIEffect::effect() { co_await platform::NextFrame{}; }

platform::RectTransform* GUIEffect::getRect() const { return Owner().GetComponent<platform::RectTransform>(); }

float GUIEffect::FrameStep() const { return GUICanvas::FrameStep(Owner()); }

}  // namespace vellix
