#include "game/services/FBLikeToUnlock.h"

#include <algorithm>

#include "game/gameflow/VellixGameManager.h"
#include "game/services/AdNetworks.h"
#include "game/services/DialogLook.h"
#include "game/services/SocialSettings.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/SingleSurvivor.h"
#include "platform/services/UrlOpener.h"

namespace vellix {

using platform::Prefs;
using Survivor = platform::SingleSurvivor<FBLikeToUnlock>;

void FBLikeToUnlock::OnCreate() {
    // 1.-2.
    if (!Survivor::Claim(*this)) return;
    facebookURL = SocialSettings::LikePageUrl();
    liked_ = Liked();
}

void FBLikeToUnlock::OnStart() {
    // A copy that lost the claim in OnCreate must not start a second check loop.
    if (Survivor::IsKept(*this)) StartRoutine(CheckIfHaveToEnableOrDisableAds());
}

platform::StepRoutine FBLikeToUnlock::CheckIfHaveToEnableOrDisableAds() {
    while (true) {
        // 1.-2.
        ApplyAdState();
        // 3.
        co_await platform::Seconds(kCheckSeconds);
    }
}

// The hour is counted both ways from the like. With a like at 1000, the ads are off at 4600
// (difference 3600) and on at 4601; a like at 4601 read at 1000 gives -3601, so they are on too. A
// missing date reads as 0, which lies far in the past and leaves them on.
bool FBLikeToUnlock::AdsActiveAt(std::int64_t now, std::int64_t likedDate) {
    // Both are real times, far from the ends of 64 bits; a damaged date is kept in range first.
    constexpr std::int64_t kFarAway = std::int64_t{1} << 60;
    // Clamping both sides to 2^60 keeps the difference within 2^61, so the subtraction cannot
    // overflow.
    const std::int64_t difference = std::clamp(now, -kFarAway, kFarAway) - std::clamp(likedDate, -kFarAway, kFarAway);
    return difference > kAdFreeSeconds || difference < -kAdFreeSeconds;
}

void FBLikeToUnlock::ApplyAdState() {
    AdNetworks* ads = AdNetworks::instance.Get();
    if (!ads) return;
    const bool active = AdsActiveAt(GetCurrentTime(), GetPageLikedDate());
    // Setting the state it already has changes nothing.
    if (ads->Owner().ActiveSelf() != active) ads->Owner().SetActive(active);
}

void FBLikeToUnlock::LikePage() {
    if (likeRunning_) return;
    likeRoutine_ = StartRoutine(LikePageRoutine());
}

platform::StepRoutine FBLikeToUnlock::LikePageRoutine() {
    likeRunning_ = true;
    const bool firstLike = !Liked();
    if (firstLike) {
        platform::UrlOpener::Open(facebookURL);
        co_await platform::Seconds(2.0f);
    }
    // The hour without ads starts now, whenever the thanks can be said. The routine is
    // over even when the store refuses the like, and then nobody is thanked for it.
    likeRunning_ = false;
    SetPageLiked();
    if (firstLike) StartRoutine(ThanksRoutine());
}

platform::StepRoutine FBLikeToUnlock::ThanksRoutine() {
    // A dialog takes the pointer: over a live run the bar would stand still while balls fall.
    while (!MayThankNow()) co_await platform::EndOfFrame{};
    ShowThanks();
}

bool FBLikeToUnlock::MayThankNow() {
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    if (manager && manager->gameState == VellixGameManager::GameState::game) return false;
    const platform::OverlayLayer* overlays = platform::OverlayLayer::Current();
    return !overlays || !overlays->Showing();
}

void FBLikeToUnlock::ShowThanks() {
    platform::OverlayLayer* overlays = platform::OverlayLayer::Current();
    if (!overlays) return;
    platform::DialogSpec spec;
    spec.name = "ThanksDialog";
    spec.title = "Thanks!";
    spec.text = "Thanks for liking our page! Enjoy the game without ads for one hour!";
    spec.buttons = {{"OkDialogButton", "OK"}};
    spec.style = GameDialogStyle();
    platform::Dialog::Show(*overlays, spec, {});
}

bool FBLikeToUnlock::Liked() const { return Prefs::Store().GetInt(kLikedKey, 0) != 0; }

std::int64_t FBLikeToUnlock::GetPageLikedDate() const { return Prefs::Store().GetInt64(kLikedDateKey, 0); }

void FBLikeToUnlock::SetPageLiked() {
    // The date first: a refused write then leaves the like unset and the button shown.
    Prefs::Store().SetInt64(kLikedDateKey, GetCurrentTime());
    Prefs::Store().SetInt(kLikedKey, 1);
    liked_ = true;
}

std::int64_t FBLikeToUnlock::GetCurrentTime() { return platform::DeviceClock::NowUnixSeconds(); }

}  // namespace vellix
