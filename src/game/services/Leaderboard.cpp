#include "game/services/Leaderboard.h"

#include "game/gameflow/VellixGameManager.h"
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
    // 3.
    initialize();
    // 4.
    signIn();
}

void Leaderboard::initialize() { leaderboardIdToUse = "local"; }

void Leaderboard::signIn() { signedIn_ = true; }

void Leaderboard::reportScore(std::int64_t score) {
    reports_.push_back(score);
    // Whatever fails here is the board's business: the game-over routine goes on.
    try {
        lastStoredId_ = StoreScore(score);
    } catch (const std::exception& error) {
        lastStoredId_.reset();
        platform::Log::Info(std::string("Leaderboard report failed: ") + error.what());
    }
    // A refused count loses only the count: the score stays stored and highlighted.
    try {
        CountFinishedRun();
    } catch (const std::exception& error) {
        platform::Log::Info(std::string("Leaderboard could not count the finished run: ") + error.what());
    }
}

std::optional<std::int64_t> Leaderboard::StoreScore(std::int64_t score) {
    platform::ScoreTable& table = platform::ScoreTable::Shared();
    const std::int64_t now = platform::DeviceClock::NowUnixSeconds();
    const std::string player = SocialSettings::PlayerName();
    // With an online board, the local row and the outbox row are stored in one step, so a
    // score on the local board always reaches the online one; the worker sends it on its own time.
    if (platform::BoardClient* online = OnlineBoard::PrepareSubmission()) {
        const VellixGameManager* manager = VellixGameManager::instance.Get();
        const auto id =
            table.AddWithOutbox(score, now, player, online->Outbox(), manager ? manager->RunSeconds() : 0.0);
        online->OutboxChanged();
        return id;
    }
    return table.Add(score, now, player);
}

void Leaderboard::CountFinishedRun() {
    platform::PrefsStore& store = platform::Prefs::Store();
    const int runs = store.GetInt(kFinishedRunsKey, 0);
    // Stops counting at a billion, well below the largest 32-bit int, so the addition cannot
    // overflow.
    if (runs < 1'000'000'000) store.SetInt(kFinishedRunsKey, runs + 1);
}

std::vector<platform::ScoreRow> Leaderboard::BestScores() const {
    return platform::ScoreTable::Shared().Best(kShownScores);
}

void Leaderboard::showLeaderboard() {
    if (!screenBuilt()) {
        platform::Log::Info("Leaderboard screen not in this scene");
        return;
    }
    openScreen(BestScores(), lastStoredId_);
}

}  // namespace vellix
