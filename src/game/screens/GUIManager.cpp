#include "game/screens/GUIManager.h"

#include "game/feedback/SoundsManager.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/screens/GameOverGUI.h"
#include "game/screens/InGameGUI.h"
#include "game/screens/MainMenuGUI.h"
#include "game/screens/OneMoreChanceGUI.h"
#include "game/screens/PauseGUI.h"
#include "game/screens/SettingsGUI.h"
#include "game/screens/TutorialGUI.h"
#include "game/shop/ShopHandler.h"
#include "platform/input/Input.h"
#include "platform/window/Application.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

namespace {

// An unset screen counts as not showing, so the predicates below can pass a reference's Get()
// unchecked.
bool ObjectShowing(const platform::Component* screen) { return screen && screen->Owner().ActiveInHierarchy(); }

}  // namespace

void GUIManager::OnCreate() { instance = this; }

void GUIManager::OnUpdate() {
    if (platform::Application::FocusLost()) OnFocusLost();
    if (platform::Input::KeyPressed(platform::Key::Escape)) OnEscapePressed();
}

void GUIManager::ShowInGameGUI() { inGameGUI->Owner().SetActive(true); }

void GUIManager::ShowGameOverGUI() {
    // The game-over screen is drawn over the field, never over the menu (the menu's own balls
    // can end a game without a run).
    if (mainMenuGUI) mainMenuGUI->Owner().SetActive(false);
    gameOverGUI->Owner().SetActive(true);
}

void GUIManager::HideGameOverGUI() { gameOverGUI->Owner().SetActive(false); }

void GUIManager::ShowOneMoreChanceGUI() {
    // A new offer: only a loss of focus during its own video counts.
    focusLostDuringVideo_ = false;
    oneMoreChanceGUI->Owner().SetActive(true);
}

void GUIManager::HideOneMoreChanceGUI() { oneMoreChanceGUI->Owner().SetActive(false); }

void GUIManager::ShowTutorialGUI() { tutorialGUI->Activate(); }

void GUIManager::HideTutorialGUI() { tutorialGUI->Deactivate(); }

void GUIManager::ShowPauseGUI() { pauseGUI->Activate(); }

void GUIManager::ShowShopGUI() {
    if (ShopHandler* shop = ShopHandler::instance.Get()) shop->Activate();
}

void GUIManager::ShowMainMenuGUI() {
    // Also when the shop was entered from the game-over screen.
    VellixGameManager::instance->gameState = VellixGameManager::GameState::menu;
    // 2.
    mainMenuGUI->Owner().SetActive(true);
}

void GUIManager::ShowSettingsGUI() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    if (SettingsGUI* settings = SettingsGUI::instance.Get()) settings->Open();
}

void GUIManager::OnFocusLost() {
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    // The offer's own countdown stands for the player who walked away; its video is answered
    // when it ends.
    if (manager && manager->PlayFrozen() && !ObjectShowing(oneMoreChanceGUI.Get())) focusLostDuringVideo_ = true;
    // Without a click nobody is there to hear one: the screen opens silently.
    if (RunInProgress() && !FreezingScreenShowing()) ShowPauseGUI();
}

void GUIManager::PauseIfFocusLostDuringVideo() {
    if (!focusLostDuringVideo_) return;
    focusLostDuringVideo_ = false;
    if (RunInProgress() && !FreezingScreenShowing()) ShowPauseGUI();
}

bool GUIManager::FreezingScreenShowing() const { return PauseShowing() || TutorialShowing(); }

bool GUIManager::RunInProgress() const {
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    // The field frozen for the second chance (its offer and its video) is no run to pause: its
    // end gives the time scale back.
    return manager && manager->gameState == VellixGameManager::GameState::game && ObjectShowing(inGameGUI.Get()) &&
           !manager->PlayFrozen();
}

bool GUIManager::PauseShowing() const { return ObjectShowing(pauseGUI.Get()); }

bool GUIManager::TutorialShowing() const { return ObjectShowing(tutorialGUI.Get()); }

bool GUIManager::SettingsShowing() const { return ObjectShowing(SettingsGUI::instance.Get()); }

void GUIManager::OnEscapePressed() {
    // The key stands for the button the player would press on the screen on top.
    if (SettingsShowing()) {
        SettingsGUI::instance->OnCloseButtonClick();
    } else if (PauseShowing()) {
        pauseGUI->OnCloseButtonClick();
    } else if (TutorialShowing()) {
        tutorialGUI->OnCloseButtonClick();
    } else if (ObjectShowing(oneMoreChanceGUI.Get())) {
        oneMoreChanceGUI->OnGameOverButtonClick();
    } else if (RunInProgress()) {
        inGameGUI->OnPauseButtonClick();
    } else if (ObjectShowing(mainMenuGUI.Get()) && platform::Application::CanQuit()) {
        mainMenuGUI->OnQuitButtonClick();
    }
}

}  // namespace vellix
