#pragma once

#include <string>

#include "platform/services/AdTypes.h"

namespace platform {

/// The answer of a provider to one load request.
struct AdAnswer {
    bool filled = false;
    std::string message;  ///< why there is no ad, when there is none
};

/// What fills the ad layer's requests, as an ad network would: it is asked on the ad layer's
/// worker thread, never on the frame thread, so every method must be safe to call from there
/// while the frame thread changes its settings.
class AdProvider {
public:
    virtual ~AdProvider() = default;

    /// The provider's name for logs and dumps ("house", "test").
    virtual std::string Name() const = 0;
    /// Worker thread: whether an ad of that format can be served now.
    virtual AdAnswer Answer(AdFormat format) = 0;
    /// Seconds of game time a load takes before the ad is ready (any thread).
    virtual double LoadSeconds(AdFormat format) const = 0;
    /// Length of a rewarded video, seconds (any thread).
    virtual double VideoSeconds() const = 0;
    /// True when a shown video should fail at once instead of playing (any thread).
    virtual bool ShowFails() const { return false; }
};

}  // namespace platform
