/*
 * Writes red, green and blue as two lower-case hex digits each.
 */
#include "app/HexColor.h"

#include <cstdio>

namespace vellix {

std::string HexColor(platform::Rgba colour) {
    // Seven characters and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", platform::ChannelToByte(colour.r),
                  platform::ChannelToByte(colour.g), platform::ChannelToByte(colour.b));
    return text;
}

}  // namespace vellix
