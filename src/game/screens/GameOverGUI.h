#pragma once

#include <string>

#include "game/services/RewardedVideoAds.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vellix {

/// The game-over screen: the run's score, the best score under its caption and the diamonds,
/// rewritten every frame from the live values, with the get-coins, ball-shop, leaderboard, share
/// and play-again buttons.
class GameOverGUI : public platform::Behaviour {
public:
    platform::Ref<platform::Text> scoreText;
    /// Caption followed by the high score.
    platform::Ref<platform::Text> highScoreText;
    /// highScoreText's text before the screen's first frame: its caption.
    std::string hsStarting;
    platform::Ref<platform::Text> diamondText;
    /// Set in the scene; the screen never writes it.
    platform::Ref<platform::Text> coinText;
    /// Shown only while a rewarded video is ready (it comes back when one loads while the screen
    /// shows); hides itself at its first press, until the scene is reloaded.
    platform::Ref<platform::Button> GetCoinButton;

    void OnStart() override;
    void OnUpdate() override;

    void OnGetCoinButtonClick();
    /// The get-coins button's second handler: starts a rewarded video whose outcome comes back
    /// to HandleShowResult while this screen exists. Nothing happens without a video service.
    void StartCoinVideo();
    void OnBallShopClick();
    void OnLeaderboardButtonClick();
    void OnShareButtonClick();
    /// A new run: the scene reloads to the menu. No click sound, the reload cuts it anyway.
    void OnPlayButtonClick();
    void Deactivate();
    /// The outcome of a rewarded video started from this screen: a finished one grants coins.
    void HandleShowResult(RewardedVideoOutcome outcome);

private:
    /// Offers the coins while a video can play and the offer is not used up.
    void ShowCoinOffer();
    bool coinOfferTaken_ = false;
};

}  // namespace vellix
