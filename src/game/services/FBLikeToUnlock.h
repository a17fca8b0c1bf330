#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The like-the-page reward: the menu's like button opens the game's page (settings
/// `like.pageUrl`), and from then on banners and interstitials are off for an hour. Every 2
/// seconds of scaled time a check sets the ad object inactive while the last like is at most
/// 3600 s old, active otherwise; a like time more than an hour in the future (a clock set back)
/// counts as expired. Times are 64-bit Unix seconds. One copy survives scene reloads.
///
/// The first like is stored 2 seconds after the page opened, and the "Thanks!" dialog opens then,
/// or, while a run is in progress or another overlay is open, at the first moment none is.
class FBLikeToUnlock : public platform::Behaviour {
public:
    /// The single instance; null while none is in the scene.
    static inline platform::Ref<FBLikeToUnlock> instance;

    /// The page to like.
    std::string facebookURL;

    /// Seconds after a like during which the ads stay off (that second included).
    static constexpr std::int64_t kAdFreeSeconds = 3600;
    /// Seconds of scaled time between two checks of the ads.
    static constexpr float kCheckSeconds = 2.0f;
    static constexpr const char* kLikedKey = "FACEBOOKLIKED";
    static constexpr const char* kLikedDateKey = "FACEBOOKLIKEDDATE";

    void OnCreate() override;
    void OnStart() override;

    /// Starts the like routine; ignored while one runs, so a second press opens nothing.
    void LikePage();
    /// True when "FACEBOOKLIKED" reads non-zero.
    bool Liked() const;
    /// The like state as last read or written, without a store read (for the like button).
    virtual bool IsLiked() const { return liked_; }
    /// "FACEBOOKLIKEDDATE", 0 when missing.
    std::int64_t GetPageLikedDate() const;
    /// Records the like: the date first, then the flag, so a refused date leaves no like.
    void SetPageLiked();
    /// Now, in Unix seconds.
    static std::int64_t GetCurrentTime();
    /// Whether the ad object should be active at now for a like at likedDate.
    static bool AdsActiveAt(std::int64_t now, std::int64_t likedDate);
    /// True while the like routine runs.
    bool LikeRunning() const { return likeRoutine_.IsSet() && likeRunning_; }

    platform::StepRoutine LikePageRoutine();
    platform::StepRoutine CheckIfHaveToEnableOrDisableAds();
    /// One check of the ads: the ad object's active flag set from the stored like date.
    void ApplyAdState();

    /// Waits for a moment outside a run with no other overlay open, then thanks the player.
    platform::StepRoutine ThanksRoutine();

private:
    /// No run is in progress and no overlay is open.
    static bool MayThankNow();
    void ShowThanks();

    bool liked_ = false;
    bool likeRunning_ = false;
    platform::RoutineHandle likeRoutine_;
};

}  // namespace vellix
