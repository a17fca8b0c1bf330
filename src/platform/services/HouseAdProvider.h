#pragma once

#include "platform/services/AdProvider.h"

namespace platform {

/// The desktop's own ad network: it always fills, with the game's promotions of its own
/// features, after a short load, and its rewarded "videos" run a fixed length.
class HouseAdProvider : public AdProvider {
public:
    /// videoSeconds: the length of a rewarded video, clamped to 1..120 seconds.
    explicit HouseAdProvider(double videoSeconds = 10.0);

    std::string Name() const override { return "house"; }
    AdAnswer Answer(AdFormat format) override;
    double LoadSeconds(AdFormat format) const override;
    double VideoSeconds() const override { return videoSeconds_; }

private:
    const double videoSeconds_;
};

}  // namespace platform
