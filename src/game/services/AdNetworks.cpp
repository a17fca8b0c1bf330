#include "game/services/AdNetworks.h"

#include <iterator>
#include <sstream>

#include "game/gameflow/ScoreHandler.h"
#include "game/services/AdmobHandler.h"
#include "game/services/ChartboostHandler.h"
#include "game/services/HousePromotions.h"
#include "game/services/RewardedVideoAds.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AdLayer.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/SingleSurvivor.h"

namespace vellix {

using platform::AdFormat;
using platform::Log;
using Survivor = platform::SingleSurvivor<AdNetworks>;

namespace {

// Holds 1 once ads are removed; a missing key reads as 0, which leaves them on.
const char* const kAdsRemovedKey = "ADSREMOVED";

/// The app signature is a credential: its value never goes into a log line, not even when it is
/// of the wrong type.
std::string ReadSignature(const platform::SettingsFile& settings) {
    const auto& values = settings.Values();
    const auto found = values.find("ads.chartboostAppSignature");
    if (found == values.end()) return "";
    if (!found->is_string()) {
        Log::Info("Setting 'ads.chartboostAppSignature' is not a text; no signature is used");
        return "";
    }
    return found->get<std::string>();
}

/// A double in the default decimal text: 1 for 1.0, 2.5 for 2.5.
std::string DecimalText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

void AdNetworks::ResetProcessCounters() {
    interstitialCounter = 0;
    interstitialsShown = 0;
    rewardedShown = 0;
}

void AdNetworks::OnCreate() {
    // A reloaded scene's copy goes; the first one serves on.
    if (!Survivor::Claim(*this)) return;
    // (Claim marked the object to survive reloads and set the instance.)
    ReadSettings();
    Subscribe();
    // 3.
    adsEnabled = true;
    // 4.
    if (areAdsAlreadyRemoved()) disableAds();
    // 5.
    admobHandler = Owner().AddComponent<AdmobHandler>();
    // Both drivers have to be in place before InitializeNetworks, which uses them without a null
    // check.
    chartboostHandler = Owner().AddComponent<ChartboostHandler>();
    // 6.
    if (InitializeNetworksOnStart) InitializeNetworks();
}

void AdNetworks::ReadSettings() {
    const platform::SettingsFile& settings = platform::SettingsFile::Shared();
    pacing = AdPacing::FromSettings(settings);
    LoadInterstitialEveryXCalls = pacing.everyXCalls;
    const std::string banners = settings.Choice("ads.bannerNetwork", "Admob", {"Admob", "nothing"});
    bannerNetwork = banners == "Admob" ? BannersNetwork::Admob : BannersNetwork::nothing;
    const std::string interstitials =
        settings.Choice("ads.interstitialNetwork", "Admob", {"Admob", "Chartboost", "nothing"});
    interstitialNetwork = interstitials == "Admob"        ? InterstitialNetwork::Admob
                          : interstitials == "Chartboost" ? InterstitialNetwork::Chartboost
                                                          : InterstitialNetwork::nothing;
    static const char* const places[] = {"Bottom", "Top", "BottomLeft", "BottomRight", "TopLeft", "TopRight"};
    static_assert(std::size(places) == static_cast<std::size_t>(BannersPosition::TopRight) + 1);
    const std::string place = settings.Choice("ads.bannerPosition", "Bottom", {std::begin(places), std::end(places)});
    for (std::size_t i = 0; i < std::size(places); ++i) {
        if (place == places[i]) bannersPosition = static_cast<BannersPosition>(i);
    }
    const auto anyText = [](const std::string&) { return true; };
    Chartboost_App_ID = settings.Text("ads.chartboostAppId", Chartboost_App_ID, anyText);
    Chartboost_App_Signature = ReadSignature(settings);
}

void AdNetworks::Subscribe() {
    platform::AdLayer* layer = platform::AdLayer::Current();
    if (!layer) return;
    layer->SetPromotions(HousePromotions::Make());
    layer->SetCloseButtonSeconds(platform::SettingsFile::Shared().Number("ads.closeButtonSeconds", 5.0, 0.0, 60.0));
    // The layer outlives scene reloads as this object does; each event finds the kept instance.
    platform::AdLayer::Listener listener;
    listener.loaded = [](AdFormat format) {
        if (format == AdFormat::RewardedVideo && instance) instance->HandleRewardBasedVideoLoaded();
    };
    listener.failedToLoad = [](AdFormat format, const std::string& message) {
        // A failed rewarded video goes to its own handler; the other formats, and events that
        // arrive while there is no instance, are logged here.
        if (format == AdFormat::RewardedVideo && instance) instance->HandleRewardBasedVideoFailedToLoad(message);
        else Log::Info(std::string("Ad failed to load (") + platform::AdFormatName(format) + "): " + message);
    };
    listener.opened = [](AdFormat format) {
        if (instance) instance->OnLayerOpened(format);
    };
    listener.started = [](AdFormat format) {
        if (format == AdFormat::RewardedVideo && instance) instance->HandleRewardBasedVideoStarted();
    };
    listener.closed = [](AdFormat format) {
        if (instance) instance->OnLayerClosed(format);
    };
    listener.leftApplication = [](AdFormat) {
        if (instance) instance->HandleRewardBasedVideoLeftApplication();
    };
    layer->SetListener(std::move(listener));
}

void AdNetworks::OnLayerOpened(AdFormat format) {
    const double now = platform::Time::UnscaledTime();
    if (format == AdFormat::Interstitial) {
        ++interstitialsShown;
        // The gap runs from the moment an ad opens, not from the request, so a request that showed
        // nothing does not start it. With a gap of 180 seconds, an ad opened at 200 holds the next
        // one back until 380.
        pacing.lastInterstitialAt = now;
        Log::Info("Interstitial shown");
    } else if (format == AdFormat::RewardedVideo) {
        ++rewardedShown;
        HandleRewardBasedVideoOpened();
    }
}

void AdNetworks::OnLayerClosed(AdFormat format) {
    if (format == AdFormat::Interstitial) {
        Log::Info("Interstitial closed");
    } else if (format == AdFormat::RewardedVideo) {
        // Taken at closing, unlike the interstitial's time, so that the length of the video does
        // not eat into the quiet time after it.
        pacing.lastRewardedVideoAt = platform::Time::UnscaledTime();
        HandleRewardBasedVideoClosed();
    }
}

void AdNetworks::OnStart() {
    // The copy that is about to go sets nothing up.
    if (!Survivor::IsKept(*this) || rewardedSetUp_) return;
    rewardedSetUp_ = true;
    // The layer is the process-wide rewarded-video object.
    rewardBasedVideo = platform::AdLayer::Current();
    // (Subscribed at creation, so that pacing hears of every video.)
    RequestRewardBasedVideo();
}

void AdNetworks::OnDisable() {
    // Nothing to hide before the drivers exist; hiding never fails outward.
    HideBanner();
    // 2.
    adsEnabled = false;
}

bool AdNetworks::AdObjectActive() const { return Owner().ActiveInHierarchy(); }

// With Admob chosen for both, its driver is initialized twice. The first call, with false, only
// stores the identifiers and leaves AlreadyInitialized untouched, so the second, with true, still
// gets through and loads an interstitial.
void AdNetworks::InitializeNetworks() {
    // 1.
    if (bannerNetwork == BannersNetwork::Admob) admobHandler->Initialize(Admob_Banner_ID, Admob_Interstitial_ID, false);
    // 2.
    switch (interstitialNetwork) {
        case InterstitialNetwork::Chartboost:
            chartboostHandler->Initialize(Chartboost_App_ID, Chartboost_App_Signature, &Owner());
            break;
        case InterstitialNetwork::Admob: admobHandler->Initialize(Admob_Banner_ID, Admob_Interstitial_ID, true); break;
        case InterstitialNetwork::nothing: break;
    }
}

std::int32_t AdNetworks::PositionBannerInteger() {
    const auto value = static_cast<std::int32_t>(bannersPosition);
    // Codes are the enum value plus 1, and the Admob driver subtracts the 1 again: BottomRight is
    // 3, goes out as 4 and is placed as 3. A value outside the enum leaves the previous code
    // standing, or 0 if there was none, which the driver ignores.
    if (value >= 0 && value <= 5) caseSwitchInteger = value + 1;
    return caseSwitchInteger;
}

// The driver keeps the place of its first banner for as long as it lives, so changing
// bannersPosition after the first call does not move the banner.
void AdNetworks::ShowBanner() {
    // 1.
    if (!adsEnabled || bannerNetwork != BannersNetwork::Admob || !admobHandler) return;
    // 2.
    admobHandler->ShowBanner(PositionBannerInteger());
}

void AdNetworks::HideBanner() {
    // Does not look at adsEnabled, so a banner already on screen can still be taken down after ads
    // were switched off.
    if (bannerNetwork == BannersNetwork::Admob && admobHandler) admobHandler->HideBanner();
}

void AdNetworks::ShowInterstitial() {
    if (!adsEnabled) return;
    // Every request counts, also one the gates below hold back: at most one game over in X
    // brings an interstitial.
    if (interstitialCounter >= 2) {
        --interstitialCounter;
        return;
    }
    interstitialCounter = LoadInterstitialEveryXCalls;
    // Pacing: a request the gates hold back is skipped, not handed on to the next game over.
    std::string why;
    const ScoreHandler* scores = ScoreHandler::instance.Get();
    if (!pacing.Allows(platform::Time::UnscaledTime(), scores ? scores->numberOfGames : 0, why)) {
        Log::Info("Interstitial not asked for: " + why);
        return;
    }
    switch (interstitialNetwork) {
        case InterstitialNetwork::Chartboost:
            if (chartboostHandler) chartboostHandler->ShowInterstitial();
            break;
        case InterstitialNetwork::Admob:
            if (admobHandler) admobHandler->ShowInterstitial();
            break;
        case InterstitialNetwork::nothing: break;
    }
}

void AdNetworks::ShowRewardAd() {
    platform::AdLayer* layer = rewardBasedVideo ? rewardBasedVideo : platform::AdLayer::Current();
    if (layer && layer->IsReady(AdFormat::RewardedVideo)) {
        layer->ShowRewardedVideo([](platform::AdOutcome outcome) {
            if (outcome == platform::AdOutcome::Finished && instance)
                instance->HandleRewardBasedVideoRewarded("coins", 1.0);
        });
        RequestRewardBasedVideo();
        return;
    }
    // Asked again, so that a video that failed to load is not given up for good.
    Log::Info("Rewarded ad not loaded");
    RequestRewardBasedVideo();
}

void AdNetworks::disableAds() {
    // Switched off: the banner goes with the object, and adsEnabled is cleared and stored.
    Owner().SetActive(false);
    // Set here as well, so that the flag is off even when SetActive changes nothing and OnDisable
    // does not run.
    adsEnabled = false;
    // 2.
    saveToPrefs();
}

bool AdNetworks::areAdsAlreadyRemoved() { return platform::Prefs::Store().GetInt(kAdsRemovedKey, 0) == 1; }

void AdNetworks::saveToPrefs() { platform::Prefs::Store().SetInt(kAdsRemovedKey, 1); }

void AdNetworks::RequestRewardBasedVideo() {
    platform::AdLayer* layer = rewardBasedVideo ? rewardBasedVideo : platform::AdLayer::Current();
    if (layer) layer->Load(AdFormat::RewardedVideo);
}

void AdNetworks::HandleRewardBasedVideoLoaded() { Log::Info("HandleRewardBasedVideoLoaded event received"); }

void AdNetworks::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    // A failed load is not retried from here; the next ShowRewardAd asks again.
    Log::Info("Reward Video Failed To Load" + message);
}

void AdNetworks::HandleRewardBasedVideoOpened() { Log::Info("Reward Video Opened "); }

void AdNetworks::HandleRewardBasedVideoStarted() { Log::Info("Reward Video Started"); }

// Reached from the outcome callback of ShowRewardAd, not from a listener event, so opening or
// closing a video grants nothing by itself.
void AdNetworks::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
    // 1.
    Log::Info("Reward Video Rewarded" + DecimalText(amount) + " " + type);
    // The same range as the get-coins video: one reward for a watched video, wherever it came from.
    const int coins = platform::Random::Shared().Range(RewardedVideoAds::kFewestCoins, RewardedVideoAds::kCoinsBound);
    // 3.
    Log::Info("Free Coin : " + std::to_string(coins));
    // 4.
    if (ScoreHandler* scores = ScoreHandler::instance.Get()) scores->increaseSpecialPoints(coins);
}

void AdNetworks::HandleRewardBasedVideoClosed() {
    Log::Info("Reward Video Closed ");
    RequestRewardBasedVideo();
}

void AdNetworks::HandleRewardBasedVideoLeftApplication() {
    Log::Info("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace vellix
