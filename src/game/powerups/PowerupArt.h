#pragma once

#include <array>

#include "platform/core/Rgba.h"
#include "platform/render/Sprite.h"

namespace vellix {

/// The five power-up kinds in the order the game's art lists them.
enum class PowerupKind { DoubleSize, GetDiamonds, IncreaseLevel, MoreBalls, Splitball, Count };

/// The pictures of the power-ups, drawn by our own code once per process: a badge per kind (one
/// world unit across at scale 1), the timer's ring and the diamond of the diamond's hit message.
struct PowerupArt {
    std::array<platform::SpriteRef, static_cast<std::size_t>(PowerupKind::Count)> badges;
    /// A white ring, 128 pixels square, for the timer's fill and background.
    platform::SpriteRef timerRing;
    /// A soft round glow behind a badge, one world unit across.
    platform::SpriteRef glow;
    /// A white diamond, one world unit across, tinted by its renderer.
    platform::SpriteRef diamond;

    /// The badge of a kind.
    const platform::SpriteRef& Badge(PowerupKind kind) const { return badges[static_cast<std::size_t>(kind)]; }
    /// The colour of a kind's badge, used for its glow, timer and hit particle.
    static platform::Rgba Colour(PowerupKind kind);

    /// The art of this process, made on first use.
    static const PowerupArt& Shared();
};

}  // namespace vellix
