#pragma once

#include <cstdint>

namespace vellix {

/// Round badges for power-ups, drawn in their own colours with a white symbol.
enum class BadgeKind : std::uint8_t { DoubleSize, LevelUp, MoreBalls, Split, Diamond, Count };

}  // namespace vellix
