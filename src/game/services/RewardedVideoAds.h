#pragma once

#include <functional>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// How a rewarded video that was shown ended.
enum class RewardedVideoOutcome { failed, skipped, finished };

/// Shows rewarded videos and hands their outcome to the caller. Completed by the advertising
/// subsystem; until then its calls do nothing.
class RewardedVideoAds : public platform::Behaviour {
public:
    /// Called once the video has closed, possibly many frames after it was asked for.
    using ResultCallback = std::function<void(RewardedVideoOutcome)>;

    /// The single instance; null while no rewarded-video object is in the scene.
    static inline platform::Ref<RewardedVideoAds> instance;

    void OnCreate() override { instance = this; }

    /// Shows a video when one is ready and later calls callback with its outcome; with no video
    /// ready it returns at once and never calls back.
    virtual void ShowRewardedAd(ResultCallback /*callback*/) {}
    /// The special points a watched video grants.
    virtual int GetCoinsToRewardOnVideoWatched() { return 0; }
};

}  // namespace vellix
