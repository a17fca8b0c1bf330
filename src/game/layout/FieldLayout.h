#pragma once

#include <array>

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"

namespace vellix {

/// Where everything sits on the play field, in world units, for an orthographic camera of
/// half-height 5 on a 9:16 portrait screen (about -2.81 to 2.81 wide). The launcher and its hopper
/// are at the top left, the bar near the bottom, the return zone on the right at the height a bar
/// throw reaches, the return rail up the right edge and along the top back to the hopper.
struct FieldLayout {
    static constexpr float kHalfHeight = 5.0f;
    static constexpr float kWallX = 2.8f;  ///< inner faces of the side walls
    static constexpr float kCeilingY = 4.98f;

    // The hopper where free balls gather: a lopsided V closed at the bottom.
    static constexpr platform::Vec2 kHopperLeftTop{-2.8f, 4.25f};
    static constexpr platform::Vec2 kHopperBottom{-2.28f, 3.62f};
    static constexpr platform::Vec2 kHopperRightTop{-0.62f, 4.72f};
    static constexpr platform::Vec2 kBallSpawn{-1.85f, 4.6f};
    static constexpr platform::Vec2 kBackCapturePoint{-2.25f, 3.78f};

    // The launcher's chute: entry 0 is the firing position, the last entry where a captured ball enters.
    static constexpr int kLauncherPoints = 10;
    static constexpr platform::Vec2 kChuteTop{-2.5f, 3.42f};
    static constexpr platform::Vec2 kFiringPosition{-2.55f, 1.9f};

    // The bar and what lies under it.
    static constexpr float kBarY = -3.2f;
    /// The bar waits at the left end of its travel, under the launcher, where few shots land: an
    /// unattended run ends soon instead of being played by a bar that happens to sit in the way.
    static constexpr float kBarStartX = -2.0f;
    static constexpr float kBarWidth = 1.2f;
    static constexpr float kBarHeight = 0.18f;      ///< drawn
    static constexpr float kBarSolidHeight = 0.5f;  ///< collider, from the same top face down
    static constexpr float kDeathZoneY = -3.62f;
    /// The bar's centre travels from -2 to 1, so without help a ball falling down the right side
    /// (a throw that missed the return zone) would pass out of its reach. A slope under the
    /// return zone runs from the right wall down to a tip inside the reach of the narrowest bar
    /// (its right edge at 1.18), above the bar's face, and rolls such balls back to the bar.
    static constexpr platform::Vec2 kRightSlopeTip{1.12f, -2.86f};
    static constexpr platform::Vec2 kRightSlopeTop{2.86f, -1.74f};
    static constexpr float kRightSlopeSolid = 0.24f;  ///< collider depth under its face, above the bar
    /// The slope's underside is closed just above the bar's face (at -3.11), too low for a ball
    /// (0.16 across) to slip in under the slope, where the bar could not throw it out.
    static constexpr float kRightSlopeUndersideY = -3.0f;
    /// Below the screen, deep enough that a pile of 2,000 dead balls (about 45 square units at
    /// radius 0.08) tops out near y -4.6, out of sight under the screen's edge and well under the
    /// bar.
    static constexpr float kTrayFloorY = -12.5f;

    // The return zone (a trigger) and the rail back to the hopper.
    static constexpr platform::Vec2 kReturnZoneCenter{2.17f, -0.95f};
    static constexpr platform::Vec2 kReturnZoneSize{1.2f, 1.3f};
    static constexpr std::array<platform::Vec2, 12> kReturnPath{{
        {2.55f, -0.55f},
        {2.6f, 0.45f},
        {2.6f, 1.45f},
        {2.6f, 2.45f},
        {2.6f, 3.45f},
        {2.52f, 4.3f},
        {2.15f, 4.66f},
        {1.55f, 4.72f},
        {0.95f, 4.72f},
        {0.4f, 4.7f},
        {-0.05f, 4.67f},
        {-0.32f, 4.62f},
    }};

    /// Level colours, level 1 first, chosen to stay apart for players (and for colour-blind ones
    /// by brightness as well as hue).
    static constexpr std::array<platform::Rgba, 10> kLevelColours{{
        platform::Rgba::FromHex(0x4fc3f7),  // 1 sky blue
        platform::Rgba::FromHex(0xffd740),  // 2 yellow
        platform::Rgba::FromHex(0xff8a3d),  // 3 orange
        platform::Rgba::FromHex(0xff4f8b),  // 4 pink
        platform::Rgba::FromHex(0xb388ff),  // 5 lavender
        platform::Rgba::FromHex(0x5be37d),  // 6 green
        platform::Rgba::FromHex(0xff3d3d),  // 7 red
        platform::Rgba::FromHex(0xffffff),  // 8 white
        platform::Rgba::FromHex(0x2979ff),  // 9 deep blue
        platform::Rgba::FromHex(0xffb300),  // 10 amber gold
    }};
};

}  // namespace vellix
