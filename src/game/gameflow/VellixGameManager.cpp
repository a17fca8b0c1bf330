#include "game/gameflow/VellixGameManager.h"

#include "game/gameflow/GameEventsCollection.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/feedback/SoundsManager.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsWriteError.h"

namespace vellix {

void VellixGameManager::OnCreate() { instance = this; }

void VellixGameManager::OnStart() { platform::Engine::Current().SetTargetFrameRate(60); }

void VellixGameManager::StartGame() {
    // Fresh per-run values.
    ResetGame(true, true);
    // Count the game and store it at once. A store that refuses the write (read-only, a
    // full disk, a lock another program holds) does not stop the run: the count is kept in
    // memory, and the player is told once that nothing can be saved.
    if (ScoreHandler* scores = ScoreHandler::instance.Get()) {
        try {
            scores->incrementNumberOfGames();
        } catch (const platform::PrefsWriteError&) {
            NoteUnsavedProgress();
        }
    }
    // The in-play screen.
    links.showInGameScreen();
    // The banner of a run.
    links.showBanner();
    // The run is on, and its length counts from here.
    gameState = GameState::game;
    runStartedAt_ = platform::Time::ScaledTime();
    runStarted_ = true;
    // Automatic fire starts shooting the balls.
    if (GameEventsCollection* events = GameEventsCollection::instance.Get()) events->StartGame();
}

void VellixGameManager::ResetGame(bool resetScore, bool resetOneMoreChance) {
    if (resetOneMoreChance) oneMoreChanceUsed = false;
    ScoreHandler* scores = ScoreHandler::instance.Get();
    if (resetScore && scores) {
        scores->score = 0;
        scores->secondaryScore = 0;
    }
}

void VellixGameManager::GameOver(float delay) {
    // The hub and the second-chance screen may both ask; only the first ends the run.
    if (gameState == GameState::gameover) return;
    if (OfferSecondChance()) return;
    ThawPlay();
    StartRoutine(GameOverRoutine(delay));
}

void VellixGameManager::NoteUnsavedProgress() {
    const void* store = &platform::Prefs::Store();
    if (unsavedProgressNotedFor_ == store) return;
    unsavedProgressNotedFor_ = store;
    platform::Log::Warning("The games counter cannot be stored; runs go on, counted in memory for this session only");
    links.showSavingNotice();
}

double VellixGameManager::RunSeconds() const {
    return runStarted_ ? platform::Time::ScaledTime() - runStartedAt_ : 0.0;
}

// --- Second chance ------------------------------------------------------------------------------

bool VellixGameManager::OfferSecondChance() {
    // The video's readiness goes through the run's tape: a replay answers as the run was answered.
    if (gameState != GameState::game || oneMoreChanceUsed || !links.secondChanceVideoReady() ||
        !links.secondChanceScreenBuilt()) {
        return false;
    }
    // Play stands still under the screen: nothing moves or dies while the player decides. The
    // banner of the run would sit over the offer and its video.
    playFrozen_ = true;
    platform::Time::SetTimeScale(0.0f);
    links.hideBanner();
    links.showSecondChanceScreen();
    return true;
}

void VellixGameManager::ResumeAfterSecondChance() {
    ThawPlay();
    links.spawnStartingBatch();
    if (GameEventsCollection* events = GameEventsCollection::instance.Get()) events->StartGame();
    links.showBanner();
    // The window lost the focus while the video played (its link opened the browser, say).
    links.pauseIfFocusLostDuringVideo();
}

void VellixGameManager::ThawPlay() {
    if (!playFrozen_) return;
    playFrozen_ = false;
    if (links.freezingScreenShowing()) return;
    platform::Time::SetTimeScale(1.0f);
}

platform::StepRoutine VellixGameManager::GameOverRoutine(float delay) {
    // At once, so that any further GameOver call is ignored. Only a run the player started
    // is recorded: the balls of the menu scoring by themselves are no finished run.
    gameState = GameState::gameover;
    const bool recordRun = runStarted_;
    // Let the last ball settle before the screens change.
    co_await platform::Seconds(delay);
    // From here on the state is not looked at again.
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayGameOverSound();
    links.hideBanner();
    // The score as it is now, after the wait.
    const ScoreHandler* scores = ScoreHandler::instance.Get();
    if (scores && recordRun) links.reportScore(static_cast<std::int64_t>(scores->score));
    links.showGameOverScreen();
    // Screens are hidden only through their object's active flag.
    links.hideInGameScreen();
    links.showInterstitial();
}

}  // namespace vellix
