#pragma once

#include "platform/core/Vec2.h"

namespace platform {
class Button;
class Scene;
class SceneObject;
}  // namespace platform

namespace vellix {

struct BuiltScreens;
struct ScreenArt;

/// The settings panel that SettingsGUI drives: two volume sliders, the full-screen and level-mark
/// toggles, the player's name field and the close button, on a card over the screen it opened from.
class SettingsScreen {
public:
    /// Adds the panel to scene, hidden, and records its behaviour in built.
    static void Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built);
    /// The gear button "SettingsButton" that opens the panel, size across, on another screen.
    static platform::Button* AddOpenButton(platform::Scene& scene, platform::SceneObject* frame,
                                           platform::Vec2 position, float size);
};

}  // namespace vellix
