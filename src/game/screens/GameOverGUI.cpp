/*
 * Runs the game-over screen: it refreshes the score labels and the coin offer every frame and
 * answers the buttons. The offer follows the video service's readiness until it is taken.
 * StartCoinVideo asks for the video, and its outcome comes back later through HandleShowResult,
 * which pays coins only for a finished one.
 */
#include "game/screens/GameOverGUI.h"

#include "game/feedback/SoundsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/screens/GUIManager.h"
#include "game/screens/ScreenLabels.h"
#include "game/services/Leaderboard.h"
#include "game/services/ShareManager.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace vellix {

// Keeps the label's initial text before OnUpdate starts writing numbers to it; that text is then
// passed along with the high score each frame.
void GameOverGUI::OnStart() { hsStarting = highScoreText->GetText(); }

void GameOverGUI::OnUpdate() {
    // The score handler must exist while this screen updates, as it is used without a check.
    const ScoreHandler& scores = *ScoreHandler::instance;
    ShowNumber(scoreText, "", scores.score);
    ShowNumber(highScoreText, hsStarting, scores.highScore);
    ShowNumber(diamondText, "", scores.specialPoints);
    ShowCoinOffer();
}

void GameOverGUI::ShowCoinOffer() {
    platform::Button* button = GetCoinButton.Get();
    if (!button) return;
    // A press with no video to play would pay nothing: the button waits for one.
    const RewardedVideoAds* videos = RewardedVideoAds::instance.Get();
    const bool offer = !coinOfferTaken_ && videos && videos->IsVideoReady();
    // The flag is written only when it has to change, not on every frame.
    if (button->Owner().ActiveSelf() != offer) button->Owner().SetActive(offer);
}

void GameOverGUI::OnGetCoinButtonClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    // One offer per scene load.
    coinOfferTaken_ = true;
    // Hides the button at once; the flag set above stops ShowCoinOffer from bringing it back on
    // the next update.
    GetCoinButton->Owner().SetActive(false);
}

void GameOverGUI::StartCoinVideo() {
    RewardedVideoAds* videos = RewardedVideoAds::instance.Get();
    if (!videos) return;
    // The video can outlast this screen, so the callback holds a Ref instead of a bare pointer. If
    // the screen is gone by then, the outcome is ignored.
    videos->ShowRewardedAd([screen = platform::Ref<GameOverGUI>(this)](RewardedVideoOutcome outcome) {
        if (GameOverGUI* live = screen.Get()) live->HandleShowResult(outcome);
    });
}

void GameOverGUI::OnBallShopClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    Deactivate();
    GUIManager::instance->ShowShopGUI();
}

void GameOverGUI::OnLeaderboardButtonClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    if (Leaderboard* board = Leaderboard::instance.Get()) board->showLeaderboard();
}

void GameOverGUI::OnShareButtonClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    if (ShareManager* sharing = ShareManager::instance.Get()) sharing->share();
}

// Playing again rebuilds the whole scene, so there is no screen to hide or state to reset here.
void GameOverGUI::OnPlayButtonClick() { platform::Engine::Current().RequestSceneReload(); }

void GameOverGUI::Deactivate() { Owner().SetActive(false); }

// A skipped or failed video is only logged. Neither clears the taken flag, so the offer does not
// return.
void GameOverGUI::HandleShowResult(RewardedVideoOutcome outcome) {
    switch (outcome) {
        case RewardedVideoOutcome::finished: {
            // The video may end after the scene that asked for it has gone: nothing to grant with.
            RewardedVideoAds* videos = RewardedVideoAds::instance.Get();
            ScoreHandler* scores = ScoreHandler::instance.Get();
            if (!videos || !scores) {
                platform::Log::Error("The ad's reward could not be granted: no video service or score");
                break;
            }
            scores->increaseSpecialPoints(videos->GetCoinsToRewardOnVideoWatched());
            break;
        }
        case RewardedVideoOutcome::skipped: platform::Log::Info("The ad was skipped before reaching the end."); break;
        case RewardedVideoOutcome::failed: platform::Log::Error("The ad failed to be shown."); break;
    }
}

}  // namespace vellix
