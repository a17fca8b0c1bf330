/*
 * Copies the run's score and diamonds to the labels each frame and passes the two button presses
 * on to GUIManager, after the click sound.
 */
#include "game/screens/InGameGUI.h"

#include "game/feedback/SoundsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/screens/GUIManager.h"
#include "game/screens/ScreenLabels.h"
#include "game/screens/TutorialGUI.h"

namespace vellix {

void InGameGUI::OnCreate() { instance = this; }

void InGameGUI::OnEnable() {
    // A first-time player sees how to play over a frozen field, before anything flies.
    const GUIManager* gui = GUIManager::instance.Get();
    // Either reference may still be null when the screen is enabled; the tutorial is then skipped.
    if (gui && gui->tutorialGUI) gui->tutorialGUI->ShowIfNeverAppeared();
}

void InGameGUI::OnUpdate() {
    // Dereferenced without a check: a ScoreHandler must exist before this screen's first update.
    const ScoreHandler& scores = *ScoreHandler::instance;
    ShowNumber(scoreText, "", scores.score);
    ShowNumber(specialPointsText, "", scores.specialPoints);
}

void InGameGUI::OnPauseButtonClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    GUIManager::instance->ShowPauseGUI();
}

void InGameGUI::OnTutorialButtonClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    GUIManager::instance->ShowTutorialGUI();
}

}  // namespace vellix
