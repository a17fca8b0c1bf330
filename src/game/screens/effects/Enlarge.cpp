#include "game/screens/effects/Enlarge.h"

#include <cmath>

#include "game/screens/effects/GUICanvas.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Vec2;
using platform::Vec3;

namespace {

/// A usable speed: the magnitude of velocity, or 0 when it is not a finite number.
float Speed(float velocity) { return std::isfinite(velocity) ? std::fabs(velocity) : 0.0f; }

}  // namespace

void Enlarge::OnCreate() { finalSize = Owner().LocalScale(); }

void Enlarge::OnEnable() { Owner().SetLocalScale({0.0f, 0.0f, finalSize.z}); }

platform::StepRoutine Enlarge::startEffect() {
    if (secondsToWaitToStart > 0.0f) {
        co_await platform::WaitFor(
            StartRoutine(GUICanvas::WaitSeconds(secondsToWaitToStart, GUICanvas::OnUnscaledTime(Owner()))));
    }
    Owner().SetLocalScale({0.0f, 0.0f, finalSize.z});
    reachedMaxDilatation = false;
    setIsFinished(false);
    setIsExecuting(true);
    co_await platform::NextFrame{};
}

void Enlarge::EffectUpdate() {
    const float speed = Speed(enlargmentVelocity);
    // Without a speed the element would stay invisible for good: it takes its size at once.
    if (speed <= 0.0f) return Finish();
    const Vec2 rest{finalSize.x, finalSize.y};
    const Vec2 peak = rest + Vec2{maxDilatationOffset, maxDilatationOffset};
    const Vec2 target = reachedMaxDilatation ? rest : peak;
    const Vec3 now = Owner().LocalScale();
    const Vec2 next = platform::MoveTowards(Vec2{now.x, now.y}, target, speed * FrameStep());
    Owner().SetLocalScale({next.x, next.y, finalSize.z});
    if (next.x != target.x || next.y != target.y) return;
    if (reachedMaxDilatation) return Finish();
    reachedMaxDilatation = true;
}

float Enlarge::AnimationSeconds() const {
    const float speed = Speed(enlargmentVelocity);
    if (speed <= 0.0f) return 0.0f;
    const Vec2 peak{finalSize.x + maxDilatationOffset, finalSize.y + maxDilatationOffset};
    const float growth = std::hypot(peak.x, peak.y);
    const float settling = std::sqrt(2.0f) * std::fabs(maxDilatationOffset);
    return (growth + settling) / speed;
}

void Enlarge::Finish() {
    // Exactly the resting size, whatever rounding the steps left.
    Owner().SetLocalScale(finalSize);
    setIsExecuting(false);
    setIsFinished(true);
}

}  // namespace vellix
