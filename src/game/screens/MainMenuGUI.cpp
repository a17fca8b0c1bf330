#include "game/screens/MainMenuGUI.h"

#include "game/feedback/SoundsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/ScreenLabels.h"
#include "game/services/RateManager.h"
#include "game/services/SocialSettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/window/Application.h"

namespace vellix {

void MainMenuGUI::OnCreate() {
    instance = this;
    originalHighScoreText = highscoreText->GetText();
    originalGamesPlayedText = gamesPlayedText->GetText();
    // A button that would open no page, or end a program that cannot end itself, is left out.
    if (platform::Button* rate = rateButton.Get(); rate && SocialSettings::RateStoreUrl().empty()) {
        rate->Owner().SetActive(false);
    }
    if (platform::Button* quit = quitButton.Get(); quit && !platform::Application::CanQuit()) {
        quit->Owner().SetActive(false);
    }
}

void MainMenuGUI::OnUpdate() {
    // No separator: any space belongs to the caption.
    const ScoreHandler& scores = *ScoreHandler::instance;
    ShowNumber(highscoreText, originalHighScoreText, scores.highScore);
    ShowNumber(gamesPlayedText, originalGamesPlayedText, scores.numberOfGames);
}

void MainMenuGUI::OnPlayButtonClick() {
    // 1.
    SoundsManager::instance->PlayMenuButtonSound();
    // Among other things this shows the in-play screen.
    VellixGameManager::instance->StartGame();
    // 3.
    Owner().SetActive(false);
}

void MainMenuGUI::OnShopButtonClick() {
    // 1.
    SoundsManager::instance->PlayMenuButtonSound();
    // 2.
    Owner().SetActive(false);
    // 3.
    GUIManager::instance->ShowShopGUI();
}

void MainMenuGUI::OnRateButtonClick() {
    // 1.
    SoundsManager::instance->PlayMenuButtonSound();
    // The store page comes with the rate-us prompt.
    if (RateManager* rate = RateManager::instance.Get()) rate->rateGame();
}

void MainMenuGUI::OnQuitButtonClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    platform::Application::RequestQuit();
}

}  // namespace vellix
