#pragma once

namespace platform {
class Scene;
}

namespace vellix {

struct BuiltScreens;
struct ScreenArt;

/// The leaderboard screen that LeaderboardGUI drives: a card with ten score rows and a close
/// button.
class LeaderboardScreen {
public:
    /// Adds the screen to scene, hidden.
    static void Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built);
};

}  // namespace vellix
