#pragma once

namespace platform {
class Scene;
}

namespace vellix {

struct BuiltScreens;
struct ScreenArt;

/// The game-over screen that GameOverGUI drives: the score card, play again, and the row of get-coins, ball-shop, leaderboard and share buttons.
class GameOverScreen {
public:
    /// Adds the screen to scene, hidden unless it is the one shown at load, and records what it
    /// made in built.
    static void Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built);
};

}  // namespace vellix
