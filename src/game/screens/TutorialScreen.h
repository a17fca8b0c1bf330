#pragma once

namespace platform {
class Scene;
}

namespace vellix {

struct BuiltScreens;
struct ScreenArt;

/// The how-to-play screen that TutorialGUI drives: four steps, each a picture and two lines, with the menu, close and sound buttons.
class TutorialScreen {
public:
    /// Adds the screen to scene, hidden unless it is the one shown at load, and records what it
    /// made in built.
    static void Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built);
};

}  // namespace vellix
