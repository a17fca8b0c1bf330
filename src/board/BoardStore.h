#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "board/RedisPool.h"

namespace board {

/// One line of a board.
struct BoardEntry {
    long long rank = 0;  ///< 1 for the best; equal scores share a rank ("1, 2, 2, 4")
    std::string playerId;
    std::string name;
    long long score = 0;
};

/// What a submission did.
struct SubmitOutcome {
    bool duplicate = false;  ///< the submission id had been accepted before: nothing changed
    std::string season;      ///< the season it counts for (the one of its first arrival)
    long long best = 0;      ///< the player's best score in that season
    long long rank = 0;      ///< the player's rank in that season
};

/// A player's place on a board.
struct Standing {
    BoardEntry self;
    std::vector<BoardEntry> neighbours;  ///< the entries around the player, the player included, best first
};

/// The boards in Redis. Every key of one board and season carries the same hash tag,
/// `{<board>:<season>}`, so a board lives in one Redis Cluster slot and its updates run as one
/// atomic script; a player's keys carry `{<player id>}`.
///   player:{<id>}                         hash: name, created (no secret: tokens are derived)
///   board:{<b>:<s>}:scores                sorted set: player id → −best score
///   board:{<b>:<s>}:names                 hash: player id → name shown
///   board:{<b>:<s>}:sub:<player id>:<submission id>
///                                         the season the submission counted for (with a TTL);
///                                         ids are chosen by clients, so each player has their own
///   board:{<b>:<s>}:accepted              how many distinct submissions were accepted
///   nonce:{<id>}:<nonce>                  a used nonce (with a TTL)
///   rate:{<who>}:<window>                 a request counter (with a TTL)
/// Scores are stored negated so that ties list in ascending player id order.
/// Season "all" is the all-time board; every submission counts there and in its month.
class BoardStore {
public:
    BoardStore(RedisPool& pool, int submissionMemoryDays);

    /// Creates a player with a fresh random id and returns the id.
    std::string RegisterPlayer(const std::string& name);
    /// Whether the player was registered (and not removed).
    bool PlayerExists(const std::string& playerId);
    /// Records a nonce of a player; false when it was seen within ttlSeconds (a retry of this
    /// same call after a lost reply is not a sighting).
    bool TakeNonce(const std::string& playerId, const std::string& nonce, int ttlSeconds);
    /// Counts one request of who in the current window of windowSeconds; returns the count so far.
    long long CountRequest(const std::string& who, int windowSeconds);

    /// Records a score on board for the month of now and for all time, once per submission id.
    SubmitOutcome Submit(const std::string& board, const std::string& submissionId, const std::string& playerId,
                         const std::string& name, long long score, std::chrono::system_clock::time_point now);
    /// The best n of board in season.
    std::vector<BoardEntry> Top(const std::string& board, const std::string& season, int n);
    /// The player's rank and around neighbours on each side; nothing when not on the board.
    std::optional<Standing> StandingOf(const std::string& board, const std::string& season,
                                       const std::string& playerId, int around);
    /// Distinct submissions accepted on board in season.
    long long Accepted(const std::string& board, const std::string& season);

    /// The season of a moment: its UTC month as YYYY-MM.
    static std::string SeasonOf(std::chrono::system_clock::time_point moment);
    /// The prefix of every key of board in season, hash tag included.
    static std::string BoardKey(const std::string& board, const std::string& season);
    /// Whether season names a month (YYYY-MM) or "all".
    static bool ValidSeason(const std::string& season);

private:
    /// Applies a submission to one board and season; the season it first counted for, and
    /// whether it was new there.
    std::pair<bool, std::string> Apply(RedisConnection& redis, const std::string& key, const std::string& submissionId,
                                       const std::string& playerId, const std::string& name, long long score,
                                       const std::string& firstSeason);
    /// Entries of key from position start to stop, ranked.
    std::vector<BoardEntry> Range(RedisConnection& redis, const std::string& key, long long start, long long stop);

    RedisPool& pool_;
    long long submissionTtlSeconds_;
};

}  // namespace board
