#pragma once

namespace platform {

/// How much of a picture is shown: all of it, a part from the left, or a part clockwise from the
/// top (radial timers).
enum class FillMethod { None, Horizontal, Radial360 };

}  // namespace platform
