#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vellix {

/// The menu screen: the best score and the games played, and the play, shop, rate and quit buttons.
/// Its labels are rewritten every frame as the caption written in the scene followed by the live
/// number; the captions are taken once, at creation, so numbers never pile up.
class MainMenuGUI : public platform::Behaviour {
public:
    /// Set at creation.
    static inline platform::Ref<MainMenuGUI> instance;

    platform::Ref<platform::Text> highscoreText;
    platform::Ref<platform::Text> gamesPlayedText;
    /// Hidden when there is no page to rate on.
    platform::Ref<platform::Button> rateButton;
    /// Shown only where the program can end itself (not in a browser tab).
    platform::Ref<platform::Button> quitButton;
    /// highscoreText's text at creation: its caption.
    std::string originalHighScoreText;
    /// gamesPlayedText's text at creation: its caption.
    std::string originalGamesPlayedText;

    void OnCreate() override;
    void OnUpdate() override;

    /// Starts a run; the in-play screen replaces this one.
    void OnPlayButtonClick();
    /// Leaves for the shop.
    void OnShopButtonClick();
    /// Opens the game's store page.
    void OnRateButtonClick();
    /// Ends the program (also Escape on this screen).
    void OnQuitButtonClick();
};

}  // namespace vellix
