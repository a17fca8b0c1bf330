#include "game/services/LikeUsButton.h"

#include <cmath>

#include "game/services/FBLikeToUnlock.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Vec3;

void LikeUsButton::OnCreate() {
    if (platform::SceneObject* text = descriptionText.Get()) initialScale_ = text->LocalScale();
}

void LikeUsButton::OnEnable() { StartRoutine(PulseRoutine()); }

void LikeUsButton::OnUpdate() {
    const FBLikeToUnlock* like = FBLikeToUnlock::instance.Get();
    // Hidden for good once liked, and when there is no page to like.
    if (like && (like->IsLiked() || like->facebookURL.empty()) && Owner().ActiveInHierarchy()) Owner().SetActive(false);
}

platform::StepRoutine LikeUsButton::PulseRoutine() {
    // Both sizes come from the resting size taken once, never from the size shown now.
    const Vec3 initial = initialScale_;
    const Vec3 target = initial - Vec3{kShrink, kShrink, kShrink};
    for (;;) {
        // In, then out again.
        for (const Vec3& goal : {target, initial}) {
            for (;;) {
                platform::SceneObject* text = descriptionText.Get();
                if (!text) co_return;
                if (text->LocalScale() == goal) break;
                const float speed = std::isfinite(animationVelocity) ? std::fabs(animationVelocity) : 0.0f;
                text->SetLocalScale(
                    platform::MoveTowards(text->LocalScale(), goal, speed * platform::Time::DeltaTime()));
                co_await platform::EndOfFrame{};
            }
        }
        co_await platform::EndOfFrame{};
    }
}

}  // namespace vellix
