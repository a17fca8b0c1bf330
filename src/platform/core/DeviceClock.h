#pragma once

#include <cstdint>
#include <optional>

namespace platform {

/// The device clock: UTC now, in Unix seconds. Tests (and scenario scripts) may set it.
class DeviceClock {
public:
    /// Current UTC time in whole seconds since the Unix epoch.
    static std::int64_t NowUnixSeconds();
    /// Makes NowUnixSeconds() return a fixed value until cleared.
    static void SetFixed(std::int64_t unixSeconds);
    /// Moves a fixed clock forward (no effect on the real clock).
    static void Advance(std::int64_t seconds);
    /// Back to the real clock.
    static void ClearFixed();

private:
    static inline std::optional<std::int64_t> fixed_;
};

}  // namespace platform
