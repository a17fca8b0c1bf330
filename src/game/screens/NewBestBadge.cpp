/*
 * Decides on each opening of its screen whether the finished run set a new best, then drives the
 * badge's scale from one unscaled clock that restarts with every opening.
 */
#include "game/screens/NewBestBadge.h"

#include <cmath>

#include "game/feedback/SoundLibrary.h"
#include "game/feedback/SoundsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"

namespace vellix {

// Strictly greater, so equalling a best of 40 does not count but 41 does. Comparing with the best
// at the run's start keeps the answer independent of whether highScore has been raised since.
bool NewBestBadge::RunBeatTheBest() {
    const ScoreHandler* score = ScoreHandler::instance.Get();
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    if (manager && !manager->RunStarted()) return false;
    return score && score->score > 0 && score->score > score->highScoreBeforeRun;
}

void NewBestBadge::OnEnable() {
    elapsed_ = 0.0f;
    const bool show = RunBeatTheBest();
    if (badge) {
        badge->SetActive(show);
        // Starts at nothing, so no full-size badge flashes before the first update.
        badge->SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    if (show) {
        if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->Play(SoundLibrary::Shared().NewBest());
    }
}

void NewBestBadge::OnUpdate() {
    if (!badge || !badge->ActiveSelf()) return;
    elapsed_ += platform::Time::UnscaledDeltaTime();
    float scale = 1.0f;
    // With popSeconds at 0 this branch is never taken, which avoids dividing by zero.
    if (elapsed_ < popSeconds) {
        // Up to 1.25 in the first two thirds, settling to 1 in the last third.
        const float t = elapsed_ / popSeconds;
        scale = t < 2.0f / 3.0f ? platform::Lerp(0.0f, 1.25f, t * 1.5f)
                                : platform::Lerp(1.25f, 1.0f, (t - 2.0f / 3.0f) * 3.0f);
    } else {
        // The sine starts at 0, so the pulse continues from scale 1 without a jump.
        scale = 1.0f + pulseAmount * std::sin(2.0f * platform::kPi * pulseHz * (elapsed_ - popSeconds));
    }
    badge->SetLocalScale({scale, scale, 1.0f});
}

}  // namespace vellix
