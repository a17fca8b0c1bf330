#include "platform/core/DeviceClock.h"

#include <chrono>

namespace platform {

std::int64_t DeviceClock::NowUnixSeconds() {
    if (fixed_) return *fixed_;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

void DeviceClock::SetFixed(std::int64_t unixSeconds) { fixed_ = unixSeconds; }
void DeviceClock::Advance(std::int64_t seconds) {
    if (fixed_) *fixed_ += seconds;
}
void DeviceClock::ClearFixed() { fixed_.reset(); }

}  // namespace platform
