/*
 * Finds a setting by walking the pairs in order; the first match wins.
 */
#include "platform/replay/Replay.h"

namespace platform {

std::string Replay::Setting(const std::string& name, const std::string& fallback) const {
    for (const auto& [key, value] : settings) {
        if (key == name) return value;
    }
    return fallback;
}

}  // namespace platform
