/*
 * Runs the ring over a power-up with two step routines, one emptying the fill and one scaling the
 * element. Activating and deactivating both stop the running routines first, so a new request does
 * not compete with those of an earlier one. A timer that runs out starts its own shrink. Apart
 * from the routines, each update projects the stored world position through the main camera again.
 */
#include "game/powerups/Powerup_TimerManager.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFrame.h"

namespace vellix {

using platform::EndOfFrame;
using platform::Time;
using platform::Vec3;

void Powerup_TimerManager::OnCreate() {
    instance = this;
    enableImages(false);
    // Read before a scale routine has run; later it could be a half-grown scale, which would then
    // become the target.
    originalScale = Owner().LocalScale();
}

void Powerup_TimerManager::OnUpdate() { FollowWorldPosition(); }

void Powerup_TimerManager::ActivateTimerAt(Vec3 position, float time, platform::Rgba col) {
    StopAllRoutines();
    enableImages(true);
    StartRoutine(timerRoutine(position, time, col));
    StartRoutine(spawnEffect(true));
}

void Powerup_TimerManager::DeactivateTimer() {
    StopAllRoutines();
    StartRoutine(spawnEffect(false));
}

void Powerup_TimerManager::enableImages(bool val) {
    if (platform::Image* image = fill.Get()) image->SetEnabled(val);
    if (platform::Image* image = empty.Get()) image->SetEnabled(val);
}

platform::StepRoutine Powerup_TimerManager::timerRoutine(Vec3 pos, float time, platform::Rgba col) {
    // A new timer starts full, not at what the last one left.
    worldPosition_ = pos;
    // Placed at once, not at the next update, so that the ring does not first show at its previous
    // place.
    FollowWorldPosition();
    float counter = 0.0f;
    const float duration = time;
    platform::Image* image = fill.Get();
    if (image) {
        image->SetColor(col);
        image->SetFillAmount(1.0f);
    }
    // A timer of no length (or no number) is over at once instead of dividing by it. The shrink
    // starts a frame step after the grow-in, as it would for a timer that ran out, so that it
    // has the last word on the scale.
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        co_await EndOfFrame{};
        StartRoutine(spawnEffect(false));
        co_return;
    }
    // With a time of 5 s and frames of 0.02 s the counter gains 0.004 a frame, so the ring is half
    // empty after 2.5 s.
    while (counter <= 1.0f) {
        counter += Time::DeltaTime() / duration;
        co_await EndOfFrame{};
        // The image is fetched again after each wait, because it may have gone while the routine
        // was suspended.
        if (platform::Image* live = fill.Get()) live->SetFillAmount(platform::Lerp(1.0f, 0.0f, counter));
    }
    StartRoutine(spawnEffect(false));
}

platform::StepRoutine Powerup_TimerManager::spawnEffect(bool value) {
    float counter = 0.0f;
    const float duration = kScaleTime;
    const Vec3 from = value ? Vec3::Zero() : originalScale;
    const Vec3 to = value ? originalScale : Vec3::Zero();
    // The test comes after the scale is set, so the last scale belongs to a counter above 1.
    // Frames of 0.08 s give about 0.27, 0.53, 0.8 and 1.07, four steps.
    do {
        counter += Time::DeltaTime() / duration;
        co_await EndOfFrame{};
        Owner().SetLocalScale(platform::Lerp(from, to, counter));
    } while (counter <= 1.0f);
}

bool Powerup_TimerManager::Shown() const {
    const platform::Image* image = fill.Get();
    const platform::Canvas* canvas = Owner().GetComponentInParent<platform::Canvas>();
    return image && image->Enabled() && Owner().ActiveInHierarchy() && Owner().LocalScale().x > 0.0f &&
           (!canvas || canvas->Enabled());
}

void Powerup_TimerManager::ShowOverField(bool shown) {
    if (platform::Canvas* canvas = Owner().GetComponentInParent<platform::Canvas>()) canvas->SetEnabled(shown);
}

void Powerup_TimerManager::FollowWorldPosition() {
    auto* rect = Owner().GetComponent<platform::RectTransform>();
    const platform::Camera* camera = platform::Camera::Main();
    if (!rect || !camera) return;
    const float canvasScale = platform::UiFrame::ScaleAbove(Owner());
    const float unitsPerPixel = camera->UnitsPerPixel();
    // Both values are divisors below; the negated comparisons turn away NaN as well as zero and
    // negative values.
    if (!(canvasScale > 0.0f) || !(unitsPerPixel > 0.0f)) return;
    const Vec3 screen = camera->WorldToScreen(worldPosition_);
    rect->SetAnchoredPosition({screen.x / canvasScale, screen.y / canvasScale});
    // A diameter of 0.9 at 0.01 units per pixel covers 90 pixels, which is 45 canvas units at a
    // canvas scale of 2.
    const float side = worldDiameter / unitsPerPixel / canvasScale;
    rect->SetSizeDelta({side, side});
}

}  // namespace vellix
