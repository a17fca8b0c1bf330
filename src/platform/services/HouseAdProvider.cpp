#include "platform/services/HouseAdProvider.h"

#include <algorithm>

namespace platform {

HouseAdProvider::HouseAdProvider(double videoSeconds) : videoSeconds_(std::clamp(videoSeconds, 1.0, 120.0)) {}

AdAnswer HouseAdProvider::Answer(AdFormat /*format*/) { return {true, ""}; }

double HouseAdProvider::LoadSeconds(AdFormat format) const {
    // A banner comes quickly; the full-screen formats take as long as a small download would.
    return format == AdFormat::Banner ? 0.3 : 1.0;
}

}  // namespace platform
