#pragma once

namespace platform {
class Scene;
}

namespace vellix {

struct BuiltScreens;
struct ScreenArt;

/// The second-chance screen that OneMoreChanceGUI drives: a card offering a video to keep playing, or the game over.
class OneMoreChanceScreen {
public:
    /// Adds the screen to scene, hidden unless it is the one shown at load, and records what it
    /// made in built.
    static void Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built);
};

}  // namespace vellix
