#include "game/services/ChartboostHandler.h"

#include "platform/core/Log.h"
#include "platform/services/AdLayer.h"

namespace vellix {

using platform::AdFormat;
using platform::AdLayer;

void ChartboostHandler::Initialize(const std::string& appId, const std::string& appSignature,
                                   platform::SceneObject* /*mainController*/) {
    // The signature stays in memory; nothing writes it anywhere.
    app_ID = appId;
    app_Signature = appSignature;
    // On the desktop the ad layer is the network: cache the first interstitial.
    if (AdLayer* layer = AdLayer::Current()) layer->Load(AdFormat::Interstitial);
}

bool ChartboostHandler::ShowInterstitial() {
    AdLayer* layer = AdLayer::Current();
    if (!layer) return false;
    const bool shown = layer->ShowInterstitial();
    if (!shown) platform::Log::Info("Interstitial not cached yet: skipped");
    layer->Load(AdFormat::Interstitial);
    return shown;
}

}  // namespace vellix
