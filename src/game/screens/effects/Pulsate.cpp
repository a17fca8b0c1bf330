/*
 * Swings an element's x and y scale between its resting size and a larger peak. OnCreate takes the
 * resting size, startEffect marks the effect as running after its optional wait, and EffectUpdate
 * moves the scale one step per call, with reachedMaxDilatation choosing the direction. reset stops
 * the effect and restores the size.
 */
#include "game/screens/effects/Pulsate.h"

#include <cmath>

#include "game/screens/effects/Enlarge.h"
#include "game/screens/effects/GUICanvas.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Vec2;
using platform::Vec3;

void Pulsate::OnCreate() {
    // A pop-in created before it has already hidden the element: its resting size is the one.
    const Enlarge* popIn = Owner().GetComponent<Enlarge>();
    finalSize = popIn && popIn->Created() ? popIn->finalSize : Owner().LocalScale();
}

void Pulsate::OnEnable() { setIsFinished(true); }

platform::StepRoutine Pulsate::startEffect() {
    if (secondsToWaitToStart > 0.0f) {
        co_await platform::WaitFor(
            StartRoutine(GUICanvas::WaitSeconds(secondsToWaitToStart, GUICanvas::OnUnscaledTime(Owner()))));
    }
    reachedMaxDilatation = false;
    setIsFinished(false);
    setIsExecuting(true);
    co_await platform::NextFrame{};
}

void Pulsate::EffectUpdate() {
    const float speed = std::isfinite(enlargmentVelocity) ? std::fabs(enlargmentVelocity) : 0.0f;
    const Vec2 rest{finalSize.x, finalSize.y};
    const Vec2 peak = rest + Vec2{maxDilatationOffset, maxDilatationOffset};
    const Vec2 target = reachedMaxDilatation ? rest : peak;
    const Vec3 now = Owner().LocalScale();
    // The step runs along the x-y diagonal: an offset of 0.05 on both axes is about 0.071 away, so
    // at speed 0.14 one way takes about 0.5 seconds.
    const Vec2 next = platform::MoveTowards(Vec2{now.x, now.y}, target, speed * FrameStep());
    Owner().SetLocalScale({next.x, next.y, finalSize.z});
    if (next == peak) reachedMaxDilatation = true;
    if (next == rest) reachedMaxDilatation = false;
}

void Pulsate::reset() {
    setIsExecuting(false);
    // Before creation finalSize has not been taken yet, and writing it would overwrite the
    // element's real scale.
    if (Created()) Owner().SetLocalScale(finalSize);
}

}  // namespace vellix
