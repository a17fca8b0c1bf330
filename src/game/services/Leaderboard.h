#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/services/ScoreTable.h"

namespace vellix {

/// The leaderboard. On the desktop it is local: every finished run's score is stored with its
/// date and the player's name (ScoreTable), and the leaderboard screen shows the best ten. When
/// an online board is configured (OnlineBoard) each score also goes there. Failures are logged and swallowed: the game-over
/// routine always goes on. One copy survives scene reloads.
class Leaderboard : public platform::Behaviour {
public:
    /// The single instance; null while no leaderboard is in the scene.
    static inline platform::Ref<Leaderboard> instance;

    /// Scores the screen shows.
    static constexpr int kShownScores = 10;
    /// Finished runs counted so far (the rate prompt waits for a few).
    static constexpr const char* kFinishedRunsKey = "FINISHEDRUNS";

    /// The leaderboard screen: whether it is in the scene, and opening it with the scores and
    /// the row to highlight. Filled in when the scene is built (PlayLinks); left as they are,
    /// there is no screen.
    std::function<bool()> screenBuilt = [] { return false; };
    std::function<void(const std::vector<platform::ScoreRow>&, std::optional<std::int64_t> highlightId)> openScreen =
        [](const std::vector<platform::ScoreRow>&, std::optional<std::int64_t>) {};

    void OnCreate() override;

    /// Picks the board: the local one on the desktop.
    void initialize();
    /// Signs the player in; the local board needs nothing and always succeeds.
    void signIn();
    /// Stores the score of a finished run (a refusal is logged and ignored), and queues it for
    /// the online board when one is configured, with the run's length.
    virtual void reportScore(std::int64_t score);
    /// Opens the leaderboard screen with the best scores, the run just reported highlighted.
    virtual void showLeaderboard();

    /// Scores reported since start-up, in order.
    const std::vector<std::int64_t>& Reports() const { return reports_; }
    /// The id of the last score stored, or nothing when none was (or it was refused).
    std::optional<std::int64_t> LastStoredId() const { return lastStoredId_; }
    /// The best scores now, highest first.
    std::vector<platform::ScoreRow> BestScores() const;
    bool SignedIn() const { return signedIn_; }

private:
    void CountFinishedRun();
    /// Stores the score locally and, when a board is configured, in its outbox in the same step.
    std::optional<std::int64_t> StoreScore(std::int64_t score);

    std::string leaderboardIdToUse;
    bool signedIn_ = false;
    std::vector<std::int64_t> reports_;
    std::optional<std::int64_t> lastStoredId_;
};

}  // namespace vellix
