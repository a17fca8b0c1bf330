#include "game/services/Leaderboard.h"

#include "game/gameflow/VellixGameManager.h"
#include "game/screens/LeaderboardGUI.h"
#include "game/services/OnlineBoard.h"
#include "game/services/SocialSettings.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/SingleSurvivor.h"

namespace vellix {

using Survivor = platform::SingleSurvivor<Leaderboard>;

void Leaderboard::OnCreate() {
    // A reloaded scene's copy removes itself.
    if (!Survivor::Claim(*this)) return;
    initialize();
    signIn();
}

void Leaderboard::initialize() { leaderboardIdToUse = "local"; }

void Leaderboard::signIn() { signedIn_ = true; }

void Leaderboard::reportScore(std::int64_t score) {
    reports_.push_back(score);
    // Whatever fails here is the board's business: the game-over routine goes on.
    try {
        lastStoredId_ = platform::ScoreTable::Shared().Add(score, platform::DeviceClock::NowUnixSeconds(),
                                                           SocialSettings::PlayerName());
        CountFinishedRun();
    } catch (const std::exception& error) {
        lastStoredId_.reset();
        platform::Log::Info(std::string("Leaderboard report failed: ") + error.what());
    }
    ReportOnline(score);
}

void Leaderboard::ReportOnline(std::int64_t score) {
    if (!OnlineBoard::Configured()) return;
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    // The outbox keeps it on disk at once; its worker sends it (and retries) on its own time.
    try {
        OnlineBoard::Submit(score, manager ? manager->RunSeconds() : 0.0);
    } catch (const std::exception& error) {
        platform::Log::Info(std::string("Online board report failed: ") + error.what());
    }
}

void Leaderboard::CountFinishedRun() {
    platform::PrefsStore& store = platform::Prefs::Store();
    const int runs = store.GetInt(kFinishedRunsKey, 0);
    if (runs < 1'000'000'000) store.SetInt(kFinishedRunsKey, runs + 1);
}

std::vector<platform::ScoreRow> Leaderboard::BestScores() const {
    return platform::ScoreTable::Shared().Best(kShownScores);
}

void Leaderboard::showLeaderboard() {
    LeaderboardGUI* screen = LeaderboardGUI::instance.Get();
    if (!screen) {
        platform::Log::Info("Leaderboard screen not in this scene");
        return;
    }
    screen->Open(BestScores(), lastStoredId_);
}

}  // namespace vellix
