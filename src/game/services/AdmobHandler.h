#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/services/AdTypes.h"

namespace vellix {

/// Banners and interstitials of the ad layer, as AdNetworks asks for them. Attached to the ad
/// object by AdNetworks.
class AdmobHandler : public platform::Behaviour {
public:
    /// The interstitial side has been set up.
    bool AlreadyInitialized = false;
    std::string Banner_AD_ID;
    std::string Interstitial_AD_ID;
    /// An interstitial has been asked of the layer (it is loading or loaded).
    bool interstitialADMOB = false;
    /// The banner has been created (by the first banner request); it keeps its first place.
    bool bannerView = false;
    /// Place used when the banner is created: top, the layer's first place value.
    platform::AdBannerPlace adpos = platform::AdBannerPlace::Top;

    void Initialize(const std::string& banner_id, const std::string& interstitial_id, bool useInterstitial);
    /// Shows the banner; position 1 to 6 chooses the place of a banner not created yet.
    void ShowBanner(int position);
    void HideBanner();
    /// Shows the loaded interstitial, or skips the request and starts a load when none has loaded.
    /// True when one was shown.
    bool ShowInterstitial();
    /// Asks the layer for the next interstitial.
    void PrecacheNextInterstitial();

private:
    platform::AdBannerPlace bannerPlace_ = platform::AdBannerPlace::Top;
};

}  // namespace vellix
