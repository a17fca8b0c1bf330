#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"

namespace platform {

/// A corner of a flat-coloured triangle: screen pixels (origin top-left) and a colour that blends
/// linearly across the triangle.
struct ColorVertex {
    Vec2 position;
    Rgba color;
};

}  // namespace platform
