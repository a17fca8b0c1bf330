#include "game/services/AdsSetup.h"

#include "game/services/AdNetworks.h"
#include "game/services/RewardedVideoAds.h"
#include "platform/scene/Scene.h"

namespace vellix {

void AdsSetup::Build(platform::Scene& scene) {
    // A reloaded scene's ad object removes itself; the first one goes on serving.
    scene.CreateObject("AdObject")->AddComponent<AdNetworks>();
    scene.CreateObject("RewardedVideoAds")->AddComponent<RewardedVideoAds>();
}

}  // namespace vellix
