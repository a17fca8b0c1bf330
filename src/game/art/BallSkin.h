#pragma once

#include <cstdint>

namespace vellix {

/// Designs of ball skins, each named after its name in the shop. Classic is the glossy sphere; the
/// others draw a pattern under the same shading. All are light grey and white so that a sprite
/// colour tints them.
/// Each is told apart by its shape at the size of a ball in play (about 15 pixels across).
enum class BallSkin : std::uint8_t {
    Classic,
    Stripe,
    EightBall,
    RingedPlanet,
    Eyeball,
    Smiley,
    LuckyStar,
    Checkers,
    Bullseye,
    Heart,
    HalfMoon,
    Dice,
    Football,
    Plus,
    Count
};

}  // namespace vellix
