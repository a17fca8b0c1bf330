#pragma once

#include <optional>

#include "platform/render/RgbImage.h"

namespace platform {

/// Reads back the frame just drawn. Take it at the end of a frame (a routine waiting for
/// EndOfFrame): the frame is complete then and not yet shown.
class ScreenCapture {
public:
    /// The screen's pixels (the screen's pixel size, top row first) of the running engine's
    /// render target; nothing (logged) when the engine draws nowhere or the read fails.
    static std::optional<RgbImage> ReadPixels();
};

}  // namespace platform
