#pragma once

namespace platform {
class Button;
}  // namespace platform

namespace vellix {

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

/// The two shop buttons open the shop only once the shop is in the scene; until then they are
/// drawn dimmed and take no presses, so that they cannot leave the player on an empty screen.
/// Call with true once the scene has its shop.
void SetShopAvailable(const BuiltScreens& screens, bool available);

}  // namespace vellix
