#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// How a rewarded video that was shown ended.
enum class RewardedVideoOutcome { failed, skipped, finished };

/// Shows rewarded videos of the ad layer and hands their outcome to the caller, always: with no
/// video ready the outcome is failed, in the next frame.
class RewardedVideoAds : public platform::Behaviour {
public:
    /// Called once the video has closed, possibly many frames after it was asked for.
    using ResultCallback = std::function<void(RewardedVideoOutcome)>;

    /// The reward range of a watched video, wherever it was started: 75 to 99 special points.
    static constexpr int kFewestCoins = 75;
    static constexpr int kCoinsBound = 100;

    /// Lowest coin reward, inclusive.
    std::int32_t minCoinsToRewardOnVideoWatched = kFewestCoins;
    /// Upper bound of the coin reward, exclusive.
    std::int32_t maxCoinsToRewardOnVideoWatched = kCoinsBound;
    /// The single instance; the newest one wins.
    static inline platform::Ref<RewardedVideoAds> instance;
    /// Placement at the rewarded-video service.
    std::string rewardVideoID = "rewardedVideo";

    void OnCreate() override { instance = this; }
    /// Sets the service up: the first video starts loading.
    void OnStart() override;

    /// True when a video can be shown now.
    virtual bool IsVideoReady() const;
    /// Shows a video when one is ready and later calls callback with its outcome; with none
    /// ready, callback gets failed in the next frame. Callback runs once, on the frame thread.
    virtual void ShowRewardedAd(ResultCallback callback);
    /// A random amount from min (inclusive) to max (exclusive); min when the range is empty.
    virtual int GetCoinsToRewardOnVideoWatched();
};

}  // namespace vellix
