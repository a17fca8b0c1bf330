/*
 * Builds the interstitial gates from the settings and tests them in a fixed order, so the reason
 * given is that of the first gate that holds.
 */
#include "game/services/AdPacing.h"

#include "platform/services/SettingsFile.h"

namespace vellix {

namespace {
constexpr double kLongestGap = 86400.0;
constexpr int kManyGames = 1000000;
}  // namespace

AdPacing AdPacing::FromSettings(const platform::SettingsFile& settings) {
    AdPacing pacing;
    // Zero and negative values act like 1: the countdown in AdNetworks holds a call back only from
    // 2 up.
    pacing.everyXCalls = static_cast<int>(settings.Integer("ads.interstitialEveryXCalls", 3, -kManyGames, kManyGames));
    pacing.secondsBetweenInterstitials = settings.Number("ads.secondsBetweenInterstitials", 180.0, 0.0, kLongestGap);
    pacing.gamesBeforeInterstitials =
        static_cast<int>(settings.Integer("ads.gamesBeforeInterstitials", 3, 0, kManyGames));
    pacing.secondsAfterRewardedVideo = settings.Number("ads.secondsAfterRewardedVideo", 90.0, 0.0, kLongestGap);
    return pacing;
}

bool AdPacing::Allows(double now, int gamesPlayed, std::string& why) const {
    if (gamesPlayed < gamesBeforeInterstitials) {
        why = "only " + std::to_string(gamesPlayed) + " games played";
        return false;
    }
    // Strictly less: with 180 and no interstitial yet, a request at 179.9 is held and one at 180
    // passes.
    if (now - lastInterstitialAt < secondsBetweenInterstitials) {
        why = "the last one was too recent";
        return false;
    }
    // Empty until a video has closed, so launch starts no quiet time here.
    if (lastRewardedVideoAt && now - *lastRewardedVideoAt < secondsAfterRewardedVideo) {
        why = "a rewarded video was just watched";
        return false;
    }
    return true;
}

}  // namespace vellix
