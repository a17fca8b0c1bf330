#pragma once

#include <nlohmann/json.hpp>

namespace vellix {

/// The ads as JSON, for the state dump's "ads" key:
///   provider             "house", "test", or null when ads are off (no ad layer);
///   adsEnabled           AdNetworks.adsEnabled (false without an ad object);
///   adObjectActive       the ad object is active;
///   bannerVisible        a banner is on the screen;
///   interstitialCounter  AdNetworks.interstitialCounter, the countdown to the next interstitial;
///   interstitialsShown, rewardedShown   shown since start-up;
///   videoReady           a rewarded video can be shown now;
///   overlay              what covers the screen: null, or {"kind": "interstitial", "promotion",
///                        "closeIn" (seconds until it can be closed)} or {"kind": "rewardedVideo",
///                        "promotion", "progress" (0..1)}.
nlohmann::json AdsDump();

}  // namespace vellix
