/*
 * Assembles the sound, the screens and their router into one BuiltScreens record, which is passed
 * by reference from step to step and returned to the caller. The order matters: each builder can
 * use what earlier steps stored in the record, and the router copies its screen references from
 * it.
 */
#include "game/scene/ScreensBuilder.h"

#include "game/feedback/SoundSetup.h"
#include "game/services/GameSettings.h"
#include "game/screens/GUIManager.h"
#include "game/screens/GameOverGUI.h"
#include "game/screens/GameOverScreen.h"
#include "game/screens/InGameGUI.h"
#include "game/screens/InGameScreen.h"
#include "game/screens/LeaderboardScreen.h"
#include "game/screens/MainMenuGUI.h"
#include "game/screens/MainMenuScreen.h"
#include "game/screens/OneMoreChanceGUI.h"
#include "game/screens/OneMoreChanceScreen.h"
#include "game/screens/PauseGUI.h"
#include "game/screens/PauseScreen.h"
#include "game/screens/SettingsScreen.h"
#include "game/screens/ShopScreen.h"
#include "game/screens/TutorialGUI.h"
#include "game/screens/TutorialScreen.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Scene;

namespace {

using ScreenBuilder = void (*)(Scene&, const ScreenArt&, BuiltScreens&);

/// Every screen, topmost first: where two open screens share a button name (the pause over the
/// tutorial), finding the button by name finds the one on top.
constexpr ScreenBuilder kScreens[] = {
    &SettingsScreen::Build,    &PauseScreen::Build,    &TutorialScreen::Build, &OneMoreChanceScreen::Build,
    &LeaderboardScreen::Build, &GameOverScreen::Build, &InGameScreen::Build,   &MainMenuScreen::Build,
};

// Must run after the screen builders, because it copies the references as they stand at that
// moment. The shop reference is not set here, since the shop screen is built later.
GUIManager* BuildRouter(Scene& scene, const BuiltScreens& built) {
    auto* router = scene.CreateObject("GUIManager")->AddComponent<GUIManager>();
    router->mainMenuGUI = built.mainMenu;
    router->inGameGUI = built.inGame;
    router->pauseGUI = built.pause;
    router->tutorialGUI = built.tutorial;
    router->gameOverGUI = built.gameOver;
    router->oneMoreChanceGUI = built.oneMoreChance;
    return router;
}

}  // namespace

BuiltScreens BuildScreens(Scene& scene, const ScreenArt& art) {
    BuiltScreens built;
    built.sounds = SoundSetup::BuildSounds(scene);
    built.music = SoundSetup::BuildMusic(scene);
    for (ScreenBuilder build : kScreens) build(scene, art, built);
    built.router = BuildRouter(scene, built);
    // The shop starts as unavailable, and its screen is built only after the router is in the
    // record.
    SetShopAvailable(built, false);
    BuildShopScreen(scene, art, built);
    // Applied last, when the sounds, the music and all the screens exist.
    GameSettings::ApplyAll();
    return built;
}

}  // namespace vellix
