#pragma once

namespace vellix {

/// The physics layers of the game scene and which of them collide.
struct GameLayers {
    static constexpr const char* kDefault = "Default";
    static constexpr const char* kBall = "Ball";                 ///< resting, returned and dead balls
    static constexpr const char* kBallShoot = "BallShoot";       ///< balls in flight
    static constexpr const char* kAntiPowerup = "Anti_powerup";  ///< balls in flight that take no more power-ups
    static constexpr const char* kPath = "Path";                 ///< walls, hopper
    static constexpr const char* kBar = "Bar";
    static constexpr const char* kReturnZone = "ReturnZone";
    static constexpr const char* kTray = "Tray";  ///< the pit under the death zone
    static constexpr const char* kPowerUp = "PowerUp";

    /// Names the layers and fills the collision matrix.
    static void Define();
};

}  // namespace vellix
