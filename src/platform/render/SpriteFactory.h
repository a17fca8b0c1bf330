#pragma once

#include <cstdint>

#include "platform/render/Sprite.h"

namespace platform {

/// Designs of ball skins. Plain is the glossy sphere; the others draw a pattern under the same
/// shading. All are light grey and white so that a sprite colour tints them.
/// Each is told apart by its shape at the size of a ball in play (about 15 pixels across).
enum class BallSkin : std::uint8_t {
    Plain,
    Striped,
    EightBall,
    Planet,
    Eye,
    Smiley,
    Star,
    Checker,
    Target,
    Heart,
    HalfMoon,
    Dice,
    Football,
    Plus,
    Count
};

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

/// Round badges for power-ups, drawn in their own colours with a white symbol.
enum class BadgeKind : std::uint8_t { DoubleSize, LevelUp, MoreBalls, Split, Diamond, Count };

/// The sprites the game draws, made by our own drawing code (no image files): balls and their
/// skins, icons, badges, rounded rectangles and circles. Each is drawn on first request (or all at
/// once by GenerateAll at start-up) at a high resolution so it stays smooth when drawn large or on
/// a high-DPI screen, and shared after that.
class SpriteFactory {
public:
    /// Side of balls, icons and badges, pixels. Their pixels per unit equal it: one world unit
    /// across at scale 1.
    static constexpr int kSide = 128;

    /// The plain glossy ball.
    static SpriteRef Ball() { return Ball(BallSkin::Plain); }
    /// A ball in a skin design.
    static SpriteRef Ball(BallSkin skin);
    /// A ball side pixels across (clamped to 8..1024) at pixelsPerUnit, for games that size balls
    /// by their sprite.
    static SpriteRef Ball(int side, float pixelsPerUnit, BallSkin skin = BallSkin::Plain);
    /// An icon, white on transparent.
    static SpriteRef Icon(IconKind kind);
    /// A power-up badge in its own colours.
    static SpriteRef Badge(BadgeKind kind);
    /// A white rectangle of width × height UI units with corners rounded by radius units, drawn
    /// at twice that many pixels (100 units per world unit).
    static SpriteRef RoundedRect(float width, float height, float radius);
    /// A white disc diameter UI units across, drawn at twice that many pixels.
    static SpriteRef Circle(float diameter);
    /// A soft white dot: bright in the middle, fading to its rim (glows, particles).
    static SpriteRef SoftDot();

    /// Draws every ball, icon and badge now (start-up), so that no frame pays for it later.
    static void GenerateAll();

    /// Names of the designs, as the sprites are named ("striped", "pause", "x2").
    static const char* Name(BallSkin skin);
    static const char* Name(IconKind kind);
    static const char* Name(BadgeKind kind);
};

}  // namespace platform
