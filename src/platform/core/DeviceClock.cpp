/*
 * Computes the time from the current Runtime's record: a fixed base plus elapsed whole seconds, or
 * the system clock when no base is set, with the Advance total added to either. Setting or
 * clearing the base resets that total.
 */
#include "platform/core/DeviceClock.h"

#include <chrono>
#include <cmath>

namespace platform {
namespace {

/// Whole seconds of a source, kept inside what a clock can use (a broken source reads 0).
std::int64_t WholeSeconds(double seconds) {
    // Checked before the cast, because converting NaN or an out-of-range double to an integer is
    // undefined.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1e15) return 0;
    return static_cast<std::int64_t>(seconds);
}

}  // namespace

std::int64_t DeviceClock::NowUnixSeconds() {
    // StartAt(1000) with 2.9 s elapsed and Advance(60) reads 1000 + 60 + 2 = 1062.
    if (Here().fixed) return *Here().fixed + Here().advanced + (Here().elapsed ? WholeSeconds(Here().elapsed()) : 0);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() + Here().advanced;
}

void DeviceClock::SetFixed(std::int64_t unixSeconds) {
    Here().fixed = unixSeconds;
    Here().elapsed = {};
    Here().advanced = 0;
}

void DeviceClock::StartAt(std::int64_t unixSeconds, ElapsedSource elapsed) {
    Here().fixed = unixSeconds;
    Here().elapsed = std::move(elapsed);
    Here().advanced = 0;
}

void DeviceClock::Advance(std::int64_t seconds) { Here().advanced += seconds; }

void DeviceClock::ClearFixed() {
    Here().fixed.reset();
    Here().elapsed = {};
    Here().advanced = 0;
}

}  // namespace platform
