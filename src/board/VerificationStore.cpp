#include "board/VerificationStore.h"

#include "board/RedisScript.h"

namespace board {
namespace {

// Holds one submission for the workers, once per submission id of the player: a player whose
// replays were refused too often is not held, nor a run whose seed is another player's.
// KEYS: the submission's state, the queue, the player's pending set, the refusal counts, the
//       seeds' owners.
// ARGV: player, submission, score, name, season, replay, state TTL, refusals allowed, seed.
const RedisScript HoldScript(R"lua(
local state = redis.call('HGET', KEYS[1], 'state')
if state then return {'duplicate', state} end
local owner = redis.call('HGET', KEYS[5], ARGV[9])
if owner and owner ~= ARGV[1] then return {'taken', ''} end
if tonumber(redis.call('HGET', KEYS[4], ARGV[1]) or '0') >= tonumber(ARGV[8]) then return {'distrusted', ''} end
local entry = redis.call('XADD', KEYS[2], '*', 'player', ARGV[1], 'submission', ARGV[2], 'score', ARGV[3],
  'name', ARGV[4], 'season', ARGV[5], 'replay', ARGV[6], 'seed', ARGV[9])
redis.call('HSET', KEYS[1], 'state', 'pending', 'score', ARGV[3], 'entry', entry)
redis.call('EXPIRE', KEYS[1], ARGV[7])
redis.call('ZADD', KEYS[3], ARGV[3], ARGV[2])
redis.call('EXPIRE', KEYS[3], ARGV[7])
return {'held', 'pending'}
)lua");

// Records a verdict and takes the entry off the queue; for a verified one (already on the public
// lists), keeps its replay in each list where it is the player's best and among the best kept,
// and lets go of the replay that this pushes out of them; the seed of a kept replay becomes its
// player's for good (the replay is served from then on).
// KEYS: the queue, the submission's state, the player's pending set, the refusal counts;
//       all-time scores, all-time replays, the month's scores, the month's replays; the seeds'
//       owners.
// ARGV: entry, player, submission, verdict, reason, counts ('1'), score, replay, replays kept,
//       the month's expiry, seed.
const RedisScript FinishScript(R"lua(
redis.call('XACK', KEYS[1], 'verifiers', ARGV[1])
redis.call('XDEL', KEYS[1], ARGV[1])
if redis.call('EXISTS', KEYS[2]) == 1 then redis.call('HSET', KEYS[2], 'state', ARGV[4], 'reason', ARGV[5]) end
redis.call('ZREM', KEYS[3], ARGV[3])
if ARGV[6] == '1' then redis.call('HINCRBY', KEYS[4], ARGV[2], 1) end
if ARGV[4] ~= 'verified' then return 0 end
local kept = tonumber(ARGV[9])
for _, pair in ipairs({{KEYS[5], KEYS[6]}, {KEYS[7], KEYS[8]}}) do
  local scores, replays = pair[1], pair[2]
  local stored = redis.call('ZSCORE', scores, ARGV[2])
  local position = redis.call('ZRANK', scores, ARGV[2])
  if stored and -tonumber(stored) == tonumber(ARGV[7]) and position < kept then
    redis.call('HSET', replays, ARGV[2], ARGV[8])
    if ARGV[11] ~= '' then redis.call('HSETNX', KEYS[9], ARGV[11], ARGV[2]) end
    local out = redis.call('ZRANGE', scores, kept, kept)
    if out[1] then redis.call('HDEL', replays, out[1]) end
  end
end
redis.call('EXPIREAT', KEYS[8], ARGV[10])
return 1
)lua");

std::string VerifyPrefix(const std::string& board) { return "board:{" + board + "}:verify:"; }

std::string StateKey(const std::string& board, const std::string& player, const std::string& submission) {
    return VerifyPrefix(board) + "sub:" + player + ":" + submission;
}

std::string RefusalsKey(const std::string& board) { return VerifyPrefix(board) + "refusals"; }

std::string OwnersKey(const std::string& board) { return VerifyPrefix(board) + "owners"; }

const char* StateName(VerificationState state) {
    switch (state) {
        case VerificationState::Verified: return "verified";
        case VerificationState::Refused: return "refused";
        case VerificationState::Pending: break;
    }
    return "pending";
}

VerificationState StateNamed(const std::string& name) {
    if (name == "verified") return VerificationState::Verified;
    if (name == "refused") return VerificationState::Refused;
    return VerificationState::Pending;
}

// A moment in the middle of a month's first day: the season a held submission counts for.
std::chrono::system_clock::time_point MomentIn(const std::string& season) {
    const int year = std::stoi(season.substr(0, 4));
    const unsigned month = static_cast<unsigned>(std::stoi(season.substr(5, 2)));
    const std::chrono::sys_days day{std::chrono::year{year} / std::chrono::month{month} / 1};
    return day + std::chrono::hours(12);
}

}  // namespace

VerificationStore::VerificationStore(RedisClient& redis, BoardStore& boards, Options options)
    : redis_(redis), boards_(boards), options_(options) {}

std::string VerificationStore::QueueKey(const std::string& board) { return VerifyPrefix(board) + "queue"; }

HoldOutcome VerificationStore::Hold(const std::string& board, const HeldSubmission& submission) {
    const RedisReply reply = redis_.Command(
        HoldScript.Call({StateKey(board, submission.player, submission.submission), QueueKey(board),
                         PendingKey(board, submission.player), RefusalsKey(board), OwnersKey(board)},
                        {submission.player, submission.submission, std::to_string(submission.score), submission.name,
                         submission.season, submission.replay, std::to_string(options_.stateSeconds),
                         std::to_string(options_.refusalsAllowed), submission.seed}));
    HoldOutcome outcome;
    const std::string& verdict = reply.items.at(0).text;
    outcome.duplicate = verdict == "duplicate";
    outcome.distrusted = verdict == "distrusted";
    outcome.taken = verdict == "taken";
    outcome.state = StateNamed(reply.items.at(1).text);
    return outcome;
}

std::string VerificationStore::PendingKey(const std::string& board, const std::string& player) {
    return VerifyPrefix(board) + "pending:" + player;
}

std::optional<long long> VerificationStore::PendingBest(const std::string& board, const std::string& player) {
    const RedisReply best = redis_.Command({"ZRANGE", PendingKey(board, player), "0", "0", "REV", "WITHSCORES"});
    if (best.items.size() < 2) return std::nullopt;
    return ReplyInteger(best.items[1]);
}

long long VerificationStore::Refusals(const std::string& board, const std::string& player) {
    const RedisReply count = redis_.Command({"HGET", RefusalsKey(board), player});
    return count.IsNil() ? 0 : ReplyInteger(count);
}

std::optional<VerificationState> VerificationStore::StateOf(const std::string& board, const std::string& player,
                                                            const std::string& submission) {
    const RedisReply state = redis_.Command({"HGET", StateKey(board, player, submission), "state"});
    if (state.IsNil()) return std::nullopt;
    return StateNamed(state.text);
}

std::optional<std::string> VerificationStore::ReplayOf(const std::string& board, const std::string& season,
                                                       const std::string& player) {
    const RedisReply replay = redis_.Command({"HGET", BoardStore::BoardKey(board, season) + ":replays", player});
    if (replay.IsNil()) return std::nullopt;
    return replay.text;
}

void VerificationStore::EnsureGroup(const std::string& board) {
    try {
        redis_.Command({"XGROUP", "CREATE", QueueKey(board), kGroup, "0", "MKSTREAM"});
    } catch (const RedisRefusal& refusal) {
        // Another worker made it first.
        if (std::string(refusal.what()).find("BUSYGROUP") == std::string::npos) throw;
    }
}

std::vector<HeldSubmission> VerificationStore::ClaimIdle(const std::string& board, const std::string& consumer,
                                                         std::chrono::milliseconds idle, int count) {
    const RedisReply reply = redis_.Command({"XAUTOCLAIM", QueueKey(board), kGroup, consumer,
                                             std::to_string(idle.count()), "0", "COUNT", std::to_string(count)});
    return reply.items.size() >= 2 ? EntriesOf(reply.items[1]) : std::vector<HeldSubmission>{};
}

std::vector<HeldSubmission> VerificationStore::EntriesOf(const RedisReply& entries) {
    std::vector<HeldSubmission> held;
    for (const RedisReply& entry : entries.items) {
        // An entry deleted while it was pending comes back as [id, nil]: nothing to play.
        if (entry.items.size() < 2 || entry.items[1].items.empty()) continue;
        HeldSubmission submission;
        submission.entry = entry.items[0].text;
        const auto& fields = entry.items[1].items;
        for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
            const std::string& name = fields[i].text;
            const std::string& value = fields[i + 1].text;
            if (name == "player") submission.player = value;
            else if (name == "submission") submission.submission = value;
            else if (name == "score") submission.score = ReplyInteger(fields[i + 1]);
            else if (name == "name") submission.name = value;
            else if (name == "season") submission.season = value;
            else if (name == "replay") submission.replay = value;
            else if (name == "seed") submission.seed = value;
        }
        held.push_back(std::move(submission));
    }
    return held;
}

void VerificationStore::Finish(const std::string& board, const HeldSubmission& submission, VerificationState verdict,
                               const std::string& reason, bool refusalCounts) {
    const bool verified = verdict == VerificationState::Verified && BoardStore::ValidSeason(submission.season);
    if (verified) {
        boards_.Submit(board, submission.submission, submission.player, submission.name, submission.score,
                       MomentIn(submission.season));
    }
    const std::string all = BoardStore::BoardKey(board, "all");
    const std::string month = BoardStore::BoardKey(board, verified ? submission.season : "all");
    const long long expiry = verified ? BoardStore::MonthExpiry(submission.season, options_.monthsKept) : 0;
    redis_.Command(FinishScript.Call({QueueKey(board), StateKey(board, submission.player, submission.submission),
                                      PendingKey(board, submission.player), RefusalsKey(board), all + ":scores",
                                      all + ":replays", month + ":scores", month + ":replays", OwnersKey(board)},
                                     {submission.entry, submission.player, submission.submission,
                                      verified ? "verified" : StateName(VerificationState::Refused), reason,
                                      refusalCounts ? "1" : "0", std::to_string(submission.score), submission.replay,
                                      std::to_string(options_.replaysKept), std::to_string(expiry), submission.seed}));
}

}  // namespace board
