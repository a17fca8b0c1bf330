#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

class GameOverGUI;
class InGameGUI;
class MainMenuGUI;
class OneMoreChanceGUI;
class PauseGUI;
class ShopGUI;
class TutorialGUI;

/// The screen router: one operation per screen transition. There is no screen stack and no
/// current screen; each transition is a fixed sequence of active-flag changes and calls, and the
/// screen being left hides itself from its own button handler.
///
/// Beyond the buttons it listens for the keyboard's Escape (pause and unpause a run, close the
/// tutorial) and for the window losing focus, so that a run never goes on unwatched.
class GUIManager : public platform::Behaviour {
public:
    /// The single instance; null while no screen router is in the scene.
    static inline platform::Ref<GUIManager> instance;

    platform::Ref<TutorialGUI> tutorialGUI;
    platform::Ref<PauseGUI> pauseGUI;
    /// Shown and hidden by the shop catalogue; set once the shop screen exists.
    platform::Ref<ShopGUI> shopGUI;
    platform::Ref<GameOverGUI> gameOverGUI;
    platform::Ref<MainMenuGUI> mainMenuGUI;
    platform::Ref<OneMoreChanceGUI> oneMoreChanceGUI;
    platform::Ref<InGameGUI> inGameGUI;

    void OnCreate() override;
    /// The window lost focus: OnFocusLost. Escape: the settings panel closes, else the pause screen closes, else the tutorial
    /// closes, else a run in progress pauses.
    void OnUpdate() override;

    /// Activates the in-play screen.
    virtual void ShowInGameGUI();
    /// Activates the game-over screen.
    virtual void ShowGameOverGUI();
    void HideGameOverGUI();
    void ShowOneMoreChanceGUI();
    void HideOneMoreChanceGUI();
    void ShowTutorialGUI();
    void HideTutorialGUI();
    void ShowPauseGUI();
    /// Opens the shop through the shop catalogue (screen, shop camera and carousel input).
    void ShowShopGUI();
    /// Back to the menu state and screen (the shop's back and play buttons).
    void ShowMainMenuGUI();
    /// Opens the settings panel over the menu or the pause screen, which stays as it is beneath.
    void ShowSettingsGUI();

    /// The window lost focus: a run in progress pauses, as a player who looked away expects.
    /// Called in the first frame after the window driver reported the loss; nothing happens
    /// outside a run or when the pause or tutorial screen has already frozen it. The field frozen
    /// for the second chance is no run in progress: a loss while its video plays is remembered
    /// instead, and the run resumes paused (PauseIfFocusLostDuringVideo).
    void OnFocusLost();
    /// Opens the pause screen when the window lost the focus while the second chance's video
    /// played; called as the run resumes after it.
    void PauseIfFocusLostDuringVideo();
    /// The pause or the tutorial screen shows: the game stands still until it is closed.
    bool FreezingScreenShowing() const;

private:
    /// A run is being played: the game state is game and the in-play screen shows.
    bool RunInProgress() const;
    bool PauseShowing() const;
    bool TutorialShowing() const;
    bool SettingsShowing() const;
    void OnEscapePressed();
    /// The focus was lost while the second chance's video played.
    bool focusLostDuringVideo_ = false;
};

}  // namespace vellix
