#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Banners and interstitials. Completed by the advertising subsystem; until then its calls do
/// nothing.
class AdNetworks : public platform::Behaviour {
public:
    /// The single instance; null while no ad object is in the scene.
    static inline platform::Ref<AdNetworks> instance;

    void OnCreate() override { instance = this; }

    /// Shows the banner of a run.
    virtual void ShowBanner() {}
    /// Hides the banner.
    virtual void HideBanner() {}
    /// Counts an interstitial request and shows one now and then.
    virtual void ShowInterstitial() {}
};

}  // namespace vellix
