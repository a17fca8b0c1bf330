#pragma once

#include <optional>
#include <string>

namespace platform {
class SettingsFile;
}

namespace vellix {

/// How often interstitials may come, on top of the one-in-X countdown of AdNetworks, so that a
/// player is not met by an ad in every pause between runs. Read from the settings file; the values
/// 1 / 0 / 0 / 0 (every call, no gap, no first games, no quiet time after a video) switch the gates
/// off and leave only the countdown.
struct AdPacing {
    /// `ads.interstitialEveryXCalls`: AdNetworks.LoadInterstitialEveryXCalls.
    int everyXCalls = 3;
    /// `ads.secondsBetweenInterstitials`: game seconds from launch or the last interstitial.
    double secondsBetweenInterstitials = 180.0;
    /// `ads.gamesBeforeInterstitials`: no interstitial while fewer games than this were played.
    int gamesBeforeInterstitials = 3;
    /// `ads.secondsAfterRewardedVideo`: none this long after a rewarded video closed.
    double secondsAfterRewardedVideo = 90.0;

    /// When the last interstitial opened (launch counts as one), and when the last video closed.
    double lastInterstitialAt = 0.0;
    std::optional<double> lastRewardedVideoAt;

    /// The pacing of the settings, each value validated with its default.
    static AdPacing FromSettings(const platform::SettingsFile& settings);

    /// Whether an interstitial may be asked for now (seconds since launch) after gamesPlayed
    /// games; when not, why tells which gate held it.
    bool Allows(double now, int gamesPlayed, std::string& why) const;
};

}  // namespace vellix
