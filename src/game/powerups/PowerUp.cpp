/*
 * Runs one power-up from its appearance to its end and applies it to the balls that touch it.
 * OnStart begins the appear effect, the timer and the selfDestroy countdown. The countdown and a
 * hit that uses the power-up up both lead to End, where ending_ lets only the first through to
 * Deactivate. usedUp_ is kept apart from ending_, because a power-up that is merely shrinking
 * still changes balls.
 */
#include "game/powerups/PowerUp.h"

#include <algorithm>
#include <cmath>

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/feedback/HitParticle.h"
#include "game/feedback/SoundsManager.h"
#include "game/powerups/PowerupStatistics.h"
#include "game/powerups/Powerup_TimerManager.h"
#include "game/powerups/pwr_AppearIncrease.h"
#include "game/powerups/pwr_DisappearDecrease.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::EndOfFrame;
using platform::SceneObject;
using platform::Time;
using platform::Vec3;

namespace {
constexpr Vec3 kHitMessageOffset{0.0f, 0.4f, 0.0f};
constexpr float kPulseTime = 0.1f;
constexpr float kHitParticleScale = 2.0f;

// NaN fails the comparison and infinity fails isfinite, so an endless lifetime counts as no
// lifetime and ends without a wait.
bool HasLength(float seconds) { return seconds > 0.0f && std::isfinite(seconds); }
}  // namespace

void PowerUp::Effect(BallProperty& /*ball*/) { platform::Log::Info("will be override by specific powerup effect"); }

void PowerUp::Deactivate() { platform::Log::Info("will be override by specific powerup disappear effect"); }

void PowerUp::Activate() { platform::Log::Info("will be override by specific powerup appear effect"); }

void PowerUp::SpawnHitMessage(BallProperty& /*ball*/) { CloneHitMessage(); }

void PowerUp::OnStart() {
    startedAt_ = Time::ScaledTime();
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayPowerUpSpawn();
    if (SceneObject* graphic = graphicTransform.Get()) originalGraphcScale = graphic->LocalScale();
    else platform::Log::Warning(TypeName() + " on '" + Owner().Name() + "' has no graphic: it will not pulse");
    Activate();
    if (Powerup_TimerManager* timer = Powerup_TimerManager::instance.Get()) {
        timer->ActivateTimerAt(Owner().Position(), pwrTime, timerColor);
    } else {
        platform::Log::Warning("No power-up timer in the scene: " + TypeName() + " shows no time");
    }
    StartRoutine(selfDestroy());
}

void PowerUp::OnTriggerBegin(platform::Collider2D& other) {
    // Only balls. A ball that reaches a power-up in its shrink is still changed; one that a
    // ball has used up pays nothing twice.
    BallProperty* ball = other.Owner().GetComponentInParent<BallProperty>();
    // usedUp_ is tested before anything is counted or played, so a ball arriving after the one
    // that used the power-up up leaves hits_ and the statistics alone.
    if (!ball || !ball->ball || usedUp_) return;
    ++hits_;
    PowerupStatistics::Current().CountTaken(TypeName());
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayPowerUpHit();
    BallsManager* manager = BallsManager::instance.Get();
    if (SceneObject* burst = manager ? manager->HitParticle.Instantiate(Owner().Position()) : nullptr) {
        if (HitParticle* particle = burst->GetComponent<HitParticle>()) particle->CloneColor(timerColor);
        burst->SetLocalScale(burst->LocalScale() * kHitParticleScale);
    }
    StartRoutine(OnHitEffect());
    SpawnHitMessage(*ball);
    // The layer changes before Effect runs, so the effect starts from a ball already barred from
    // further power-ups.
    ball->SetAntiPowerUpLayer();
    Effect(*ball);
    // A power-up whose lifetime ran out is shrinking already, and so is its timer.
    if (destroyOnTake) {
        usedUp_ = true;
        if (ending_) return;
        if (Powerup_TimerManager* timer = Powerup_TimerManager::instance.Get()) timer->DeactivateTimer();
        // Stops the waiting countdown, and any pulse with it, before End; stopping afterwards
        // would also cancel a routine that Deactivate had started on this behaviour.
        StopAllRoutines();
        End();
    }
}

platform::StepRoutine PowerUp::selfDestroy() {
    if (HasLength(pwrTime)) co_await platform::Seconds(pwrTime);
    End();
}

platform::StepRoutine PowerUp::OnHitEffect() {
    float counter = 0.0f;
    const float duration = kPulseTime;
    // The pulse starts from the stored scale, not the current one, so a second hit during a pulse
    // cannot build on an enlarged graphic. With frames of 0.04 s counter runs 0.4, 0.8, 1.2, and
    // the third step ends the growth.
    const Vec3 small = originalGraphcScale;
    const Vec3 big = originalGraphcScale * 2.0f;
    do {
        counter += Time::DeltaTime() / duration;
        co_await EndOfFrame{};
        if (SceneObject* graphic = graphicTransform.Get()) graphic->SetLocalScale(platform::Lerp(small, big, counter));
    } while (counter <= 1.0f);
    counter = 0.0f;
    counter += Time::DeltaTime() / duration;
    co_await EndOfFrame{};
    while (true) {
        if (SceneObject* graphic = graphicTransform.Get()) graphic->SetLocalScale(platform::Lerp(big, small, counter));
        if (counter > 1.0f) break;
        counter += Time::DeltaTime() / duration;
        co_await EndOfFrame{};
    }
}

float PowerUp::TimeLeft() const {
    if (ending_ || !HasLength(pwrTime) || !platform::Engine::Exists()) return 0.0f;
    if (!Started()) return pwrTime;
    // With pwrTime 5, a start at 12 and a clock at 14, 3 seconds are left; the clamp covers the
    // moment when time is up but the countdown has not resumed yet.
    const double left = static_cast<double>(pwrTime) - (Time::ScaledTime() - startedAt_);
    return static_cast<float>(std::max(0.0, left));
}

void PowerUp::GrowIn() { Owner().AddComponent<pwr_AppearIncrease>(); }

void PowerUp::ShrinkAway() { Owner().AddComponent<pwr_DisappearDecrease>(); }

SceneObject* PowerUp::CloneHitMessage() {
    SceneObject* message = hitMessage.Instantiate(Owner().Position() + kHitMessageOffset);
    if (!message && !missingWarned_) {
        platform::Log::Warning(TypeName() + " on '" + Owner().Name() + "' has no hit message");
        missingWarned_ = true;
    }
    return message;
}

void PowerUp::End() {
    if (ending_) return;
    // Set before the call, so TimeLeft already gives 0 inside Deactivate and a nested End returns
    // at once.
    ending_ = true;
    Deactivate();
}

}  // namespace vellix
