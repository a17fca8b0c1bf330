#pragma once

#include "game/kit/BuiltScreens.h"

namespace platform {
class Scene;
}  // namespace platform

namespace vellix {

struct ScreenArt;

/// Builds the screens into scene as UI canvases, each shown and hidden by its object's active flag
/// with only the menu active: menu, in-play, pause, tutorial, game over and second chance, with
/// the screen router bound to them. Also the sound: the sounds manager with its base source and
/// the eight effect clips, and the background music. Call it at every build of the game scene,
/// after the game manager's objects. Each button's object is named after its button
/// ("PlayButton", "PauseButton", ...), so that scripts can click it by name. Each screen is made
/// by its own builder beside its behaviour (PauseScreen for PauseGUI, ...), listed once in
/// ScreensBuilder.cpp; the sound by SoundSetup.
BuiltScreens BuildScreens(platform::Scene& scene, const ScreenArt& art);

}  // namespace vellix
