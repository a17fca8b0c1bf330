#pragma once

#include <string>

#include "platform/core/Rgba.h"

namespace vellix {

/// A colour as the state dump writes it: "#rrggbb", alpha left out.
std::string HexColor(platform::Rgba colour);

}  // namespace vellix
