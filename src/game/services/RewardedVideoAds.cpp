/*
 * Bridges the game and the ad layer's rewarded videos: it asks for a load at start and after each
 * show request, and turns the layer's outcome into the game's own. When nothing can be shown, the
 * caller still gets its answer through the main post queue.
 */
#include "game/services/RewardedVideoAds.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/AdLayer.h"
#include "platform/services/PostQueue.h"

namespace vellix {

using platform::AdFormat;
using platform::AdLayer;
using platform::AdOutcome;

namespace {

RewardedVideoOutcome FromLayer(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Finished: return RewardedVideoOutcome::finished;
        case AdOutcome::Skipped: return RewardedVideoOutcome::skipped;
        // Failed shares the return below the switch, so a value outside the three cases also
        // counts as failed.
        case AdOutcome::Failed: break;
    }
    return RewardedVideoOutcome::failed;
}

}  // namespace

void RewardedVideoAds::OnStart() {
    if (AdLayer* layer = AdLayer::Current()) layer->Load(AdFormat::RewardedVideo);
}

bool RewardedVideoAds::IsVideoReady() const {
    const AdLayer* layer = AdLayer::Current();
    return layer && layer->IsReady(AdFormat::RewardedVideo);
}

void RewardedVideoAds::ShowRewardedAd(ResultCallback callback) {
    AdLayer* layer = AdLayer::Current();
    const bool shown =
        layer && layer->IsReady(AdFormat::RewardedVideo) && layer->ShowRewardedVideo([callback](AdOutcome outcome) {
            if (callback) callback(FromLayer(outcome));
        });
    if (shown) {
        // The next video starts loading at once.
        layer->Load(AdFormat::RewardedVideo);
        return;
    }
    // The caller has already moved on (the second-chance screen hid itself): it must hear back.
    platform::Log::Info("Rewarded video not ready");
    if (layer) layer->Load(AdFormat::RewardedVideo);
    // Posted, not called here, so the callback never runs inside the caller's own ShowRewardedAd
    // call.
    platform::PostQueue::Main().Post([callback] {
        if (callback) callback(RewardedVideoOutcome::failed);
    });
}

int RewardedVideoAds::GetCoinsToRewardOnVideoWatched() {
    // Equal or reversed bounds skip the draw: 80 and 80 give 80, while 75 and 100 draw from 75 to
    // 99.
    if (maxCoinsToRewardOnVideoWatched <= minCoinsToRewardOnVideoWatched) return minCoinsToRewardOnVideoWatched;
    return platform::Random::Shared().Range(minCoinsToRewardOnVideoWatched, maxCoinsToRewardOnVideoWatched);
}

}  // namespace vellix
