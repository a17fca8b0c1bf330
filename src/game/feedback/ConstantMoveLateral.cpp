#include "game/feedback/ConstantMoveLateral.h"

#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace vellix {

using platform::Vec2;

namespace {

/// One leg's progress after this frame; a leg of no length (or not a number) ends at once.
float Advance(float progress, float legTime) {
    if (!(legTime > 0.0f)) return 2.0f;
    return progress + platform::Time::DeltaTime() / legTime;
}

}  // namespace

void ConstantMoveLateral::OnCreate() {
    if (const auto* rect = Owner().GetComponent<platform::RectTransform>()) centre_ = rect->AnchoredPosition();
}

void ConstantMoveLateral::OnEnable() { StartRoutine(SwingRoutine()); }

platform::StepRoutine ConstantMoveLateral::SwingRoutine() {
    const Vec2 left = centre_ - Vec2{kReach, 0.0f};
    const Vec2 right = centre_ + Vec2{kReach, 0.0f};
    float progress = 0.5f;
    float legTime = animationCycleSpeed;
    // At the centre: the middle of the right-to-left leg.
    Place(centre_);
    co_await platform::EndOfFrame{};
    for (;;) {
        // Right to left.
        for (;;) {
            progress = Advance(progress, legTime);
            Place(platform::Lerp(right, left, platform::Clamp01(progress)));
            if (progress > 1.0f) break;
            co_await platform::EndOfFrame{};
        }
        progress = 0.0f;
        co_await platform::EndOfFrame{};
        // Left to right; the leg time is read anew at the end.
        for (;;) {
            progress = Advance(progress, legTime);
            Place(platform::Lerp(left, right, platform::Clamp01(progress)));
            if (progress > 1.0f) break;
            co_await platform::EndOfFrame{};
        }
        progress = 0.0f;
        legTime = animationCycleSpeed;
        co_await platform::EndOfFrame{};
    }
}

void ConstantMoveLateral::Place(Vec2 position) {
    if (auto* rect = Owner().GetComponent<platform::RectTransform>()) rect->SetAnchoredPosition(position);
}

}  // namespace vellix
