#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "board/RedisClient.h"
#include "board/BoardEntry.h"
#include "board/RedisScript.h"
#include "board/TopCache.h"

namespace board {

/// What a submission did.
struct SubmitOutcome {
    bool duplicate = false;  ///< the submission id had been accepted before: nothing changed
    std::string season;      ///< the season it counts for (the one of its first arrival)
    long long best = 0;      ///< the player's best score in that season
    long long rank = 0;      ///< the player's rank in that season
    bool replicated = true;  ///< the write reached the replicas asked for before the answer
};

/// A client address's request counter, counted inside the script of the call that carries it
/// (a fixed window of windowSeconds that admits limit requests), so that counting costs no trip
/// of its own. The call says whether it counted and whether that passed the limit; past it, the
/// call does nothing else.
struct AddressLimit {
    std::string address;
    int windowSeconds = 60;
    long long limit = 0;
    bool counted = false;
    bool over = false;
};

/// A player's place on a board.
struct Standing {
    BoardEntry self;
    std::vector<BoardEntry> neighbours;  ///< the entries around the player, the player included, best first
};

/// A rank read: the player's standing when on the board, and their best score still waiting for
/// its replay to be played, if any.
struct StandingRead {
    std::optional<Standing> standing;
    std::optional<long long> pending;
};

/// Whether a signed request of a player may go on.
enum class Admission { Admitted, RateLimited, Replayed, UnknownPlayer, Banned };

/// How long the board keeps what it keeps, and how sure a write is before it is acknowledged.
struct StoreOptions {
    long long submissionMemorySeconds = 3600;  ///< a submission id is remembered this long for retries
    int monthsKept = 13;                       ///< a month's board is kept this many months after it ends
    int replicasToWait = 0;                    ///< a submission is answered once this many replicas hold it
    int replicaWaitMs = 500;                   ///< ... waiting at most this long
    int topCacheMs = 1000;                     ///< top lists are answered from memory this long
};

/// The boards in Redis. All keys of one board carry its hash tag, `{<board>}`, so a board (its
/// months, its all-time list and its submission markers) lives in one Redis Cluster slot and a
/// submission applies in one atomic script; a player's keys carry `{<player id>}`.
///   player:{<id>}                           hash: name, created (no secret: tokens are derived)
///   nonce:{<id>}:<nonce>                    a used nonce (with a TTL)
///   rate:{<id>}:p:<window>                  the player's signed requests in a window (with a TTL)
///   rate:{<who>}:<window>                   other request counters (with a TTL)
///   rate:{<b>}:a:<address>:<window>         a client address's requests (with a TTL)
///   board:{<b>}:<season>:scores             sorted set: player id → −best score
///   board:{<b>}:<season>:names              hash: player id → name shown
///   board:{<b>}:<season>:accepted           how many distinct submissions were accepted
///   board:{<b>}:sub:<player>:<submission>   the season the submission counted for (with a TTL)
///   board:{<b>}:seasons                     set: the months the board has had lines in
/// Scores are stored negated so that ties list in ascending player id order. Season "all" is the
/// all-time board; every submission counts there and in its month. A month's keys expire
/// monthsKept months after the month ends; the all-time board stays.
class BoardStore {
public:
    explicit BoardStore(RedisClient& redis, StoreOptions options = {});

    /// Creates a player with a fresh random id and returns the id; nothing when the replicas
    /// asked for did not take the write in time.
    std::optional<std::string> RegisterPlayer(const std::string& name);
    /// Whether the player was registered (and not removed).
    bool PlayerExists(const std::string& playerId);
    /// Whether the player is registered and not banned: their scores may still be put on a board.
    bool MayScore(const std::string& playerId);
    /// In one script on the player's slot: counts the request against perMinute, takes the nonce
    /// (remembered nonceTtlSeconds) and checks that the player exists. requestId is unique to
    /// this request, so that a retry of the same request after a lost reply finds its own nonce.
    Admission Admit(const std::string& playerId, const std::string& nonce, const std::string& requestId, int perMinute,
                    int nonceTtlSeconds);
    /// Counts one request of who in the current window of windowSeconds; returns the count so far.
    long long CountRequest(const std::string& who, int windowSeconds);
    /// Counts one request of a client address in the current window, in the address's counter
    /// on board's slot; returns the count so far.
    long long CountAddress(const std::string& board, const std::string& address, int windowSeconds);
    /// The key of that counter: it carries the board's tag, so that a submission to the board
    /// counts its address in the same script.
    static std::string AddressCounterKey(const std::string& board, const std::string& address, int windowSeconds);

    /// Records a score on board for the month of now and for all time, once per submission id
    /// of the player, and ranks it: one script on the board's slot. With address, the same
    /// script first counts the request in the address's counter on that board (as the reads
    /// below do).
    SubmitOutcome Submit(const std::string& board, const std::string& submissionId, const std::string& playerId,
                         const std::string& name, long long score, std::chrono::system_clock::time_point now,
                         AddressLimit* address = nullptr);
    /// The best n of board in season (from memory for a short while: a list from memory counts
    /// no address).
    std::vector<BoardEntry> Top(const std::string& board, const std::string& season, int n,
                                AddressLimit* address = nullptr);
    /// Entries of board in season from position start (0 = the best), at most count.
    std::vector<BoardEntry> Page(const std::string& board, const std::string& season, long long start, int count,
                                 AddressLimit* address = nullptr);
    /// The player's rank and around neighbours on each side; nothing when not on the board.
    std::optional<Standing> StandingOf(const std::string& board, const std::string& season, const std::string& playerId,
                                       int around, AddressLimit* address = nullptr);
    /// StandingOf and the player's best waiting score (the sorted set at pendingKey, which
    /// carries the board's tag) in one call.
    StandingRead StandingWithPending(const std::string& board, const std::string& season, const std::string& playerId,
                                     int around, const std::string& pendingKey, AddressLimit* address = nullptr);
    /// Distinct submissions accepted on board in season.
    long long Accepted(const std::string& board, const std::string& season);

    /// Takes the player's lines off board in every season (all time included); how many.
    long long RemoveLines(const std::string& board, const std::string& playerId);
    /// Shows the player under name on every board and season, and in their record; how many
    /// lines changed.
    long long Rename(const std::vector<std::string>& boards, const std::string& playerId, const std::string& name);
    /// Takes the player's lines off every board and refuses their signed requests from now on
    /// (403 banned); the record stays, so that the game's client does not register again with
    /// the same id. How many lines went.
    long long Ban(const std::vector<std::string>& boards, const std::string& playerId);
    /// Takes the player's lines off every board and deletes their record (the player asked for
    /// it): their id is unknown from then on. How many lines went.
    long long DeletePlayer(const std::vector<std::string>& boards, const std::string& playerId);

    /// Moves boards kept in the earlier layout (one hash tag per board and season,
    /// board:{<board>:<season>}:...) into this one, merging with what is there; how many keys
    /// it moved. Safe to run again, and while the service runs.
    long long MigrateOldLayout();

    /// Whether Redis answers (every master of a cluster).
    bool Healthy();
    RedisClient& Redis() { return redis_; }

    /// The season of a moment: its UTC month as YYYY-MM.
    static std::string SeasonOf(std::chrono::system_clock::time_point moment);
    /// The prefix of every key of board in season, hash tag included.
    static std::string BoardKey(const std::string& board, const std::string& season);
    /// Whether season names a month (YYYY-MM) or "all".
    static bool ValidSeason(const std::string& season);
    /// When a month's board expires: the start of the month monthsKept months after it, in Unix
    /// seconds.
    static long long MonthExpiry(const std::string& season, int monthsKept);

private:
    /// A read script, counting address in its counted form when given.
    RedisReply ReadCounting(const RedisScript& script, const RedisScript& counted, const std::string& board,
                            const std::vector<std::string>& keys, const std::vector<std::string>& arguments,
                            AddressLimit* address);
    std::vector<BoardEntry> Ranked(const RedisReply& reply, long long start) const;
    /// The standing in a stretch script's reply; nothing when the player is not on the board.
    std::optional<Standing> StandingIn(const RedisReply& reply, const std::string& playerId) const;
    long long MigrateKey(const std::string& key);
    long long ChangeLines(const std::string& board, const std::string& playerId, const char* action,
                          const std::string& name);

    RedisClient& redis_;
    StoreOptions options_;
    TopCache topCache_;
};

}  // namespace board
