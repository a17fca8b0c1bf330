#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardStore.h"
#include "board/RedisClient.h"

namespace board {

/// A submission waiting for a worker, as the queue hands it out.
struct HeldSubmission {
    std::string entry;  ///< the stream entry's id
    std::string player;
    std::string submission;
    long long score = 0;
    std::string name;
    std::string season;  ///< the month it arrived in: it counts there once verified
    std::string replay;  ///< the replay file's bytes
    std::string seed;    ///< the run's seed, in decimal, from its replay (empty in entries of older boards)
};

/// What a submission's replay came to.
enum class VerificationState { Pending, Verified, Refused };

/// How holding a submission went.
struct HoldOutcome {
    bool duplicate = false;   ///< held before under this id: nothing changed
    bool distrusted = false;  ///< the player has too many refused replays: not held
    bool taken = false;       ///< a replay of this run's seed was served as another player's: not held
    VerificationState state = VerificationState::Pending;
};

/// The board's side of verified scores, in Redis beside the board's keys (all carry the board's
/// hash tag, so each script runs on the board's slot):
///   board:{<b>}:verify:queue                    stream of held submissions, consumer group "verifiers"
///   board:{<b>}:verify:sub:<player>:<submission> hash: state (pending, verified, refused), score, reason
///   board:{<b>}:verify:pending:<player>         sorted set: the player's pending submissions → score
///   board:{<b>}:verify:refusals                 hash: player id → replays refused
///   board:{<b>}:<season>:replays                hash: player id → the replay of their best there,
///                                               kept for the best replaysKept of the season only
///   board:{<b>}:verify:owners                   hash: seed → the player whose run of that seed was
///                                               kept (and so served to anyone who asks for it)
/// A held submission is on no public list; a worker that plays it again to the same score puts it
/// there through BoardStore::Submit (once per submission id), then Finish records the verdict,
/// keeps the replay and takes the entry off the queue. A worker that dies before Finish leaves
/// the entry pending in the group, where another claims it after an idle time. A kept replay is
/// served to anyone, so its seed stays its player's: another player's submission of a run of that
/// seed (the served replay sent again as theirs) is not held.
class VerificationStore {
public:
    struct Options {
        int refusalsAllowed = 3;
        int replaysKept = 100;
        long long stateSeconds = 7 * 86400;  ///< how long a submission's state is kept
        int monthsKept = 13;
    };

    VerificationStore(RedisClient& redis, BoardStore& boards, Options options);

    /// The consumer group every worker reads the queue through.
    static constexpr const char* kGroup = "verifiers";
    /// The queue (stream) of board.
    static std::string QueueKey(const std::string& board);
    /// The sorted set of player's scores waiting on board (on the board's slot).
    static std::string PendingKey(const std::string& board, const std::string& player);

    /// Queues a submission of player with its replay for the workers, once per submission id.
    HoldOutcome Hold(const std::string& board, const HeldSubmission& submission);
    /// The best score of player still waiting on board, if any.
    std::optional<long long> PendingBest(const std::string& board, const std::string& player);
    /// How many of player's replays were refused on board.
    long long Refusals(const std::string& board, const std::string& player);
    /// The state of a submission, if it is still remembered.
    std::optional<VerificationState> StateOf(const std::string& board, const std::string& player,
                                             const std::string& submission);
    /// The verified replay of player's best on board in season, when it is kept.
    std::optional<std::string> ReplayOf(const std::string& board, const std::string& season, const std::string& player);

    /// Makes the consumer group when it is missing (from the queue's first entry, so nothing
    /// queued before it existed is skipped).
    void EnsureGroup(const std::string& board);
    /// Entries another worker took but left unfinished for at least idle: claimed for consumer.
    std::vector<HeldSubmission> ClaimIdle(const std::string& board, const std::string& consumer,
                                          std::chrono::milliseconds idle, int count);
    /// Records a verdict and takes the entry off the queue. A verified one is first put on the
    /// public lists; refusedCounts says whether a refusal counts against the player.
    void Finish(const std::string& board, const HeldSubmission& submission, VerificationState verdict,
                const std::string& reason, bool refusalCounts);

    /// The entries of an XREADGROUP or XAUTOCLAIM reply's list of [id, fields].
    static std::vector<HeldSubmission> EntriesOf(const RedisReply& entries);

private:
    RedisClient& redis_;
    BoardStore& boards_;
    Options options_;
};

}  // namespace board
