/*
 * Takes a snapshot of the ads from two sources, the current ad layer and the AdNetworks instance.
 * Either can be absent, and each then falls back to null or false on its own. The counters are
 * read from the class, so they are reported even without an instance.
 */
#include "app/AdsDump.h"

#include "game/services/AdNetworks.h"
#include "platform/services/AdLayer.h"

namespace vellix {

using nlohmann::json;

namespace {

json OverlayAsJson(const platform::AdLayer* layer) {
    const auto showing = layer ? layer->ShowingNow() : std::nullopt;
    // A missing layer and a layer that shows nothing both end up as JSON null.
    if (!showing) return nullptr;
    json overlay = {{"kind", platform::AdFormatName(showing->format)}, {"promotion", showing->promotion}};
    if (showing->format == platform::AdFormat::Interstitial) overlay["closeIn"] = showing->closeIn;
    else overlay["progress"] = showing->progress;
    return overlay;
}

}  // namespace

json AdsDump() {
    platform::AdLayer* layer = platform::AdLayer::Current();
    const AdNetworks* ads = AdNetworks::instance.Get();
    // Both branches are wrapped in json because ?: needs one common type.
    return {{"provider", layer ? json(layer->Provider().Name()) : json(nullptr)},
            {"adsEnabled", ads ? ads->adsEnabled : false},
            {"adObjectActive", ads ? ads->AdObjectActive() : false},
            {"bannerVisible", layer ? layer->BannerVisible() : false},
            {"interstitialCounter", AdNetworks::interstitialCounter},
            {"interstitialsShown", AdNetworks::interstitialsShown},
            {"rewardedShown", AdNetworks::rewardedShown},
            {"videoReady", layer ? layer->IsReady(platform::AdFormat::RewardedVideo) : false},
            {"overlay", OverlayAsJson(layer)}};
}

}  // namespace vellix
