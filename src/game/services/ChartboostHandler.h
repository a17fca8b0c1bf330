#pragma once

#include <string>

#include "platform/scene/Behaviour.h"

namespace platform {
class SceneObject;
}

namespace vellix {

/// Interstitials of the second network, here served by the same ad layer. Its app signature is a
/// credential: kept in memory only, never logged or shown.
class ChartboostHandler : public platform::Behaviour {
public:
    std::string app_ID;
    std::string app_Signature;

    /// Stores the app's identity and caches the first interstitial; mainController is the ad object.
    void Initialize(const std::string& appId, const std::string& appSignature, platform::SceneObject* mainController);
    /// Shows a cached interstitial, or skips and caches one when none is there; true when shown.
    bool ShowInterstitial();
};

}  // namespace vellix
