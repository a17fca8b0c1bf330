#include "game/services/AdmobHandler.h"

#include "platform/core/Log.h"
#include "platform/services/AdLayer.h"

namespace vellix {

using platform::AdBannerPlace;
using platform::AdFormat;
using platform::AdLayer;

void AdmobHandler::Initialize(const std::string& banner_id, const std::string& interstitial_id, bool useInterstitial) {
    if (AlreadyInitialized) return;
    Banner_AD_ID = banner_id;
    Interstitial_AD_ID = interstitial_id;
    if (useInterstitial) {
        PrecacheNextInterstitial();
        AlreadyInitialized = true;
    }
}

void AdmobHandler::ShowBanner(int position) {
    // Codes 1 to 6 are the six places in the order of AdNetworks.BannersPosition.
    if (position >= 1 && position <= 6) adpos = static_cast<AdBannerPlace>(position - 1);
    AdLayer* layer = AdLayer::Current();
    if (!layer) return;
    // The first request creates the banner at the place of that moment ...
    if (!bannerView) {
        bannerView = true;
        bannerPlace_ = adpos;
    }
    // ... and it stays there while the app runs.
    layer->ShowBanner(bannerPlace_);
}

void AdmobHandler::HideBanner() {
    if (AdLayer* layer = AdLayer::Current()) layer->HideBanner();
}

bool AdmobHandler::ShowInterstitial() {
    AdLayer* layer = AdLayer::Current();
    if (!layer) return false;
    // Only a loaded ad is shown; otherwise this request passes and the next one is loaded.
    const bool shown = layer->ShowInterstitial();
    if (!shown) platform::Log::Info("Interstitial not loaded yet: skipped");
    PrecacheNextInterstitial();
    return shown;
}

void AdmobHandler::PrecacheNextInterstitial() {
    interstitialADMOB = true;
    if (AdLayer* layer = AdLayer::Current()) layer->Load(AdFormat::Interstitial);
}

}  // namespace vellix
