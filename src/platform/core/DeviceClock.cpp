/*
 * Tells the time from a set base if there is one, otherwise from the system clock, and adds the
 * Advance offset either way. Setting or clearing the base zeroes that offset, so Advance must come
 * afterwards to count.
 */
#include "platform/core/DeviceClock.h"

#include <chrono>
#include <cmath>

namespace platform {
namespace {

/// Whole seconds of a source, kept inside what a clock can use (a broken source reads 0).
std::int64_t WholeSeconds(double seconds) {
    // The upper bound keeps the cast within the 64-bit range.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1e15) return 0;
    return static_cast<std::int64_t>(seconds);
}

}  // namespace

std::int64_t DeviceClock::NowUnixSeconds() {
    // Base 1000, 2.9 elapsed and Advance(5) give 1007.
    if (fixed_) return *fixed_ + advanced_ + (elapsed_ ? WholeSeconds(elapsed_()) : 0);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() + advanced_;
}

void DeviceClock::SetFixed(std::int64_t unixSeconds) {
    fixed_ = unixSeconds;
    elapsed_ = {};
    advanced_ = 0;
}

void DeviceClock::StartAt(std::int64_t unixSeconds, ElapsedSource elapsed) {
    fixed_ = unixSeconds;
    elapsed_ = std::move(elapsed);
    advanced_ = 0;
}

void DeviceClock::Advance(std::int64_t seconds) { advanced_ += seconds; }

void DeviceClock::ClearFixed() {
    fixed_.reset();
    elapsed_ = {};
    advanced_ = 0;
}

}  // namespace platform
