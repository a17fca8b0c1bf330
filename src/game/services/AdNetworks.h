#pragma once

#include <cstdint>
#include <string>

#include "game/services/AdPacing.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/services/AdTypes.h"

namespace platform {
class AdLayer;
}

namespace vellix {

class AdmobHandler;
class ChartboostHandler;

/// The ad orchestrator on the ad object, which survives scene reloads: it shows the banner of a
/// run, counts the game overs and shows an interstitial on one of every X of them (paced, see
/// AdPacing), shows rewarded videos of its own through ShowRewardAd, and switches banners and
/// interstitials off for good when "ADSREMOVED" is 1. Its drivers, AdmobHandler and
/// ChartboostHandler, talk to the desktop ad layer; every event of the layer reaches it on the
/// frame thread.
class AdNetworks : public platform::Behaviour {
public:
    enum class BannersNetwork : std::int32_t { Admob = 0, nothing = 1 };
    enum class InterstitialNetwork : std::int32_t { Admob = 0, Chartboost = 1, nothing = 2 };
    enum class BannersPosition : std::int32_t {
        Bottom = 0,
        Top = 1,
        BottomLeft = 2,
        BottomRight = 3,
        TopLeft = 4,
        TopRight = 5
    };

    /// The ad layer's rewarded video, once it is set up (null until then, or with ads off).
    platform::AdLayer* rewardBasedVideo = nullptr;
    /// Ad-unit identifier of the rewarded video, also passed when the layer is set up.
    std::string adUnitId = "rewarded-video-unit (set in the scene)";
    platform::Ref<AdmobHandler> admobHandler;
    platform::Ref<ChartboostHandler> chartboostHandler;
    bool InitializeNetworksOnStart = true;
    /// An interstitial is shown on one request in every X (from `ads.interstitialEveryXCalls`).
    std::int32_t LoadInterstitialEveryXCalls = 1;
    /// Countdown to the next interstitial; lives as long as the process.
    static inline std::int32_t interstitialCounter = 0;
    /// The single instance, kept across scene reloads.
    static inline platform::Ref<AdNetworks> instance;
    /// Banners and interstitials may be shown.
    bool adsEnabled = false;
    BannersNetwork bannerNetwork = BannersNetwork::Admob;
    InterstitialNetwork interstitialNetwork = InterstitialNetwork::Admob;
    BannersPosition bannersPosition = BannersPosition::Bottom;
    std::string Admob_Banner_ID = "banner-unit (set in the scene)";
    std::string Admob_Interstitial_ID = "interstitial-unit (set in the scene)";
    std::string Chartboost_App_ID = "app-id (set in the scene)";
    /// A credential: read from the settings file, never logged or shown.
    std::string Chartboost_App_Signature;
    /// The last banner position code handed to the driver (1 to 6).
    std::int32_t caseSwitchInteger = 0;

    /// The gates on top of the countdown, and when the last interstitial and video were.
    AdPacing pacing;
    /// Interstitials and rewarded videos shown since start-up (state dumps).
    static inline int interstitialsShown = 0;
    static inline int rewardedShown = 0;
    /// A new headless run in the same process starts like a new process: counter and counts 0.
    static void ResetProcessCounters();

    /// The first copy is kept and set up; a reloaded scene's copy destroys its own object.
    void OnCreate() override;
    /// Rewarded-video set-up, once, in the first frame the ad object is active.
    void OnStart() override;
    /// Hides the banner and turns banners and interstitials off.
    void OnDisable() override;

    /// Shows the banner of a run, if banners are on.
    virtual void ShowBanner();
    virtual void HideBanner();
    /// Counts an interstitial request; on one request in X (the 1st, X+1st, ...) shows one when the
    /// pacing gates allow it.
    virtual void ShowInterstitial();
    /// Shows the layer's rewarded video; a finished one grants special points.
    void ShowRewardAd();
    void InitializeNetworks();
    /// The banner position code, 1 to 6.
    std::int32_t PositionBannerInteger();
    /// Turns banners and interstitials off for good.
    void disableAds();
    bool areAdsAlreadyRemoved();
    void saveToPrefs();
    void RequestRewardBasedVideo();

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    /// Grants the drawn amount; amount and type are only logged.
    void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    /// The ad object is active (the like-to-unlock reward may switch it off and on).
    bool AdObjectActive() const;

private:
    void ReadSettings();
    void Subscribe();
    void OnLayerOpened(platform::AdFormat format);
    void OnLayerClosed(platform::AdFormat format);
    bool rewardedSetUp_ = false;
};

}  // namespace vellix
