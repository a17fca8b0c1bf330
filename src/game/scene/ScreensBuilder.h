#pragma once

namespace platform {
class Button;
class Scene;
}  // namespace platform

namespace vellix {

struct ScreenArt;
class BackgroundMusic;
class GameOverGUI;
class GUIManager;
class InGameGUI;
class MainMenuGUI;
class OneMoreChanceGUI;
class PauseGUI;
class SoundsManager;
class TutorialGUI;

/// What BuildScreens made, for the scene builder to wire further.
struct BuiltScreens {
    GUIManager* router = nullptr;
    MainMenuGUI* mainMenu = nullptr;
    InGameGUI* inGame = nullptr;
    PauseGUI* pause = nullptr;
    TutorialGUI* tutorial = nullptr;
    GameOverGUI* gameOver = nullptr;
    OneMoreChanceGUI* oneMoreChance = nullptr;
    SoundsManager* sounds = nullptr;
    /// The music of this load; a reload's copy removes itself and the first one plays on.
    BackgroundMusic* music = nullptr;
    /// The menu's shop button and the game-over screen's ball-shop button.
    platform::Button* shopButton = nullptr;
    platform::Button* ballShopButton = nullptr;
};

/// Builds the screens into scene as UI canvases, each shown and hidden by its object's active flag
/// with only the menu active: menu, in-play, pause, tutorial, game over and second chance, with
/// the screen router bound to them. Also the sound: the sounds manager with its base source and
/// the eight effect clips, and the background music. Call it at every build of the game scene,
/// after the game manager's objects. Each button's object is named after its button
/// ("PlayButton", "PauseButton", ...), so that scripts can click it by name. Each screen is made
/// by its own builder beside its behaviour (PauseScreen for PauseGUI, ...), listed once in
/// ScreensBuilder.cpp; the sound by SoundSetup.
BuiltScreens BuildScreens(platform::Scene& scene, const ScreenArt& art);

/// The two shop buttons open the shop only once the shop is in the scene; until then they are
/// drawn dimmed and take no presses, so that they cannot leave the player on an empty screen.
/// Call with true once the scene has its shop.
void SetShopAvailable(const BuiltScreens& screens, bool available);

}  // namespace vellix
