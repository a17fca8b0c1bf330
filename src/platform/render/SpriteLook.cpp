/*
 * Folds the fields of a look into one number, each step depending on those before it, so that
 * equal looks hash alike.
 */
#include "platform/render/SpriteLook.h"

namespace platform {

std::size_t SpriteLook::Hash() const {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](std::uint64_t value) {
        hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    };
    // The lower half goes through 32 bits first; a negative value would otherwise sign-extend over
    // the upper half.
    mix(static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height));
    mix(static_cast<std::uint64_t>(turnStep) << 32 | static_cast<std::uint32_t>(turnSteps));
    mix(static_cast<std::uint64_t>(flipX) | static_cast<std::uint64_t>(flipY) << 1 |
        static_cast<std::uint64_t>(fill) << 2 | static_cast<std::uint64_t>(fillStep) << 8);
    mix(tint);
    return static_cast<std::size_t>(hash);
}

}  // namespace platform
