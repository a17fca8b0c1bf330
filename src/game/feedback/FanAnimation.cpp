#include "game/feedback/FanAnimation.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace vellix {

namespace {

/// The local height of a screen element (its anchored position) or of a world object.
void SetHeight(platform::SceneObject& object, float height) {
    if (auto* rect = object.GetComponent<platform::RectTransform>()) {
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, height});
        return;
    }
    platform::Vec3 position = object.LocalPosition();
    position.y = height;
    object.SetLocalPosition(position);
}

}  // namespace

void FanAnimation::OnEnable() { StartRoutine(ArrowRoutine()); }

void FanAnimation::OnUpdate() {
    platform::SceneObject* picture = fan.Get();
    if (!picture || !std::isfinite(fanSpeed)) return;
    // Kept within one turn, so that a fan left spinning for hours keeps its precision.
    const float turned = std::fmod(picture->LocalRotation() + fanSpeed * platform::Time::DeltaTime(), 360.0f);
    picture->SetLocalRotation(turned);
}

platform::StepRoutine FanAnimation::ArrowRoutine() {
    std::size_t index = 0;
    for (;;) {
        // No heights to visit: the arrow has nowhere to go, and the routine ends.
        if (ArrowAnimationPositionsY.empty()) co_return;
        if (index >= ArrowAnimationPositionsY.size()) index = 0;
        if (platform::SceneObject* arrow = arrowLight.Get()) SetHeight(*arrow, ArrowAnimationPositionsY[index]);
        co_await platform::Seconds(arrowStepTime);
        ++index;
    }
}

}  // namespace vellix
