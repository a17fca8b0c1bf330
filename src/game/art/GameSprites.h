#pragma once

#include "game/art/BadgeKind.h"
#include "game/art/BallSkin.h"
#include "game/art/IconKind.h"
#include "platform/render/Sprite.h"

namespace vellix {

/// The game's own sprites: balls in their skins, button icons and power-up badges, drawn by the
/// game's painters (no image files). Each is drawn on first request (or all at once by
/// GenerateAll) at a high resolution so it stays smooth when drawn large or on a high-DPI screen,
/// and shared after that.
class GameSprites {
public:
    /// Side of balls, icons and badges, pixels. Their pixels per unit equal it: one world unit
    /// across at scale 1.
    static constexpr int kSide = 128;

    /// The plain glossy ball.
    static platform::SpriteRef Ball() { return Ball(BallSkin::Classic); }
    /// A ball in a skin design.
    static platform::SpriteRef Ball(BallSkin skin);
    /// A ball side pixels across (clamped to 8..1024) at pixelsPerUnit, for sprites sized to a
    /// ball in play.
    static platform::SpriteRef Ball(int side, float pixelsPerUnit, BallSkin skin = BallSkin::Classic);
    /// An icon, white on transparent.
    static platform::SpriteRef Icon(IconKind kind);
    /// A power-up badge in its own colours.
    static platform::SpriteRef Badge(BadgeKind kind);

    /// Draws every ball, icon and badge now, so that no later frame pays for it.
    static void GenerateAll();

    /// Names of the designs, as the sprites are named ("striped", "pause", "x2").
    static const char* Name(BallSkin skin);
    static const char* Name(IconKind kind);
    static const char* Name(BadgeKind kind);
};

}  // namespace vellix
