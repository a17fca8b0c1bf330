#pragma once

#include <cstdint>
#include <functional>
#include <optional>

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
    static inline std::optional<std::int64_t> fixed_;
    static inline ElapsedSource elapsed_;
    static inline std::int64_t advanced_ = 0;
};

}  // namespace platform
