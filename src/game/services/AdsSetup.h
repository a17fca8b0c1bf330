#pragma once

namespace platform {
class Scene;
}

namespace vellix {

/// Builds the ad object (AdNetworks, which attaches its two drivers and survives reloads) and the
/// rewarded-video object into a build of the game scene.
class AdsSetup {
public:
    static void Build(platform::Scene& scene);
};

}  // namespace vellix
