#pragma once

namespace platform {
class Scene;
}

namespace vellix {

struct BuiltScreens;
struct ScreenArt;

/// The in-play screen that InGameGUI drives: score and diamonds at the top, the tutorial and pause buttons in the top right corner, and no backdrop, so that the bar is dragged under it.
class InGameScreen {
public:
    /// Adds the screen to scene, hidden unless it is the one shown at load, and records what it
    /// made in built.
    static void Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built);
};

}  // namespace vellix
