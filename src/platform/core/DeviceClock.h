#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/Runtime.h"

namespace platform {

/// The device clock: UTC now, in Unix seconds. Tests (and scenario scripts) may set it.
class DeviceClock {
public:
    /// Seconds that have run since some start (the game's unscaled time, for instance).
    using ElapsedSource = std::function<double()>;

    /// Current UTC time in whole seconds since the Unix epoch, moved by every Advance.
    static std::int64_t NowUnixSeconds();
    /// Makes NowUnixSeconds() return a fixed value until cleared.
    static void SetFixed(std::int64_t unixSeconds);
    /// Makes the clock start at unixSeconds and run on with elapsed (whole seconds, truncated),
    /// so that a headless run's wall clock keeps pace with its game time.
    static void StartAt(std::int64_t unixSeconds, ElapsedSource elapsed);
    /// Moves the clock forward (backward for a negative value), fixed, started or real.
    static void Advance(std::int64_t seconds);
    /// Back to the real clock, with nothing added.
    static void ClearFixed();

private:
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        std::optional<std::int64_t> fixed;
        ElapsedSource elapsed;
        std::int64_t advanced = 0;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
};

}  // namespace platform
