#pragma once

namespace platform {
class Scene;
}

namespace vellix {

struct BuiltScreens;
struct ScreenArt;

/// The menu that MainMenuGUI drives, the one screen shown at load: the title, the best score and games played, and the play, shop and rate buttons.
class MainMenuScreen {
public:
    /// Adds the screen to scene, hidden unless it is the one shown at load, and records what it
    /// made in built.
    static void Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built);
};

}  // namespace vellix
