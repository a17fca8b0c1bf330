#pragma once

#include <cstdint>

namespace vellix {

/// Icons for buttons, white on transparent so that an image colour tints them.
enum class IconKind : std::uint8_t {
    Diamond,
    Pause,
    Play,
    SoundOn,
    SoundOff,
    Shop,
    Leaderboard,
    Share,
    Rate,
    Like,
    Close,
    Home,
    Count
};

}  // namespace vellix
