#include "board/BoardStore.h"

#include "protocol/BoardSignature.h"

#include <ctime>

namespace board {
namespace {

// Applies one submission to one board slot, at most once per submission id.
// KEYS: scores, names, submission marker, accepted counter.
// ARGV: player id, negated score, name, marker TTL in seconds, season to remember.
constexpr const char* ApplyScript = R"lua(
local prior = redis.call('GET', KEYS[3])
if prior then return {0, prior} end
redis.call('SET', KEYS[3], ARGV[5], 'EX', ARGV[4])
redis.call('ZADD', KEYS[1], 'LT', ARGV[2], ARGV[1])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
redis.call('INCR', KEYS[4])
return {1, ARGV[5]}
)lua";

// Takes a nonce for one attempt of a request. The same attempt may take it again (the service
// retries a command whose reply was lost); any other attempt finds it taken.
// KEYS: the nonce. ARGV: the attempt's token, TTL in seconds.
constexpr const char* NonceScript = R"lua(
local holder = redis.call('GET', KEYS[1])
if not holder then
  redis.call('SET', KEYS[1], ARGV[1], 'EX', ARGV[2])
  return 1
end
if holder == ARGV[1] then return 1 end
return 0
)lua";

// Counts a request in a fixed window; the counter expires with its window.
constexpr const char* CountScript = R"lua(
local n = redis.call('INCR', KEYS[1])
if n == 1 then redis.call('EXPIRE', KEYS[1], ARGV[1]) end
return n
)lua";

// The bound "(value" of a range that leaves value itself out.
std::string Above(long long value) {
    std::string bound = "(";
    bound += std::to_string(value);
    return bound;
}

long long ToInteger(const RedisReply& reply) {
    if (reply.kind == RedisReply::Kind::Integer) return reply.integer;
    return std::stoll(reply.text);
}

}  // namespace

BoardStore::BoardStore(RedisPool& pool, int submissionMemoryDays)
    : pool_(pool), submissionTtlSeconds_(static_cast<long long>(submissionMemoryDays) * 86400) {}

std::string BoardStore::SeasonOf(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m", &utc);
    return text;
}

std::string BoardStore::BoardKey(const std::string& board, const std::string& season) {
    return "board:{" + board + ":" + season + "}";
}

bool BoardStore::ValidSeason(const std::string& season) {
    if (season == "all") return true;
    if (season.size() != 7 || season[4] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6}) {
        if (season[i] < '0' || season[i] > '9') return false;
    }
    const int month = (season[5] - '0') * 10 + (season[6] - '0');
    return month >= 1 && month <= 12;
}

std::string BoardStore::RegisterPlayer(const std::string& name) {
    const std::string id = platform::BoardSignature::RandomHex(16);
    pool_.Run([&](RedisConnection& redis) {
        redis.Command({"HSET", "player:{" + id + "}", "name", name, "created", std::to_string(std::time(nullptr))});
        return 0;
    });
    return id;
}

bool BoardStore::PlayerExists(const std::string& playerId) {
    return pool_.Run([&](RedisConnection& redis) { return redis.Command({"EXISTS", "player:{" + playerId + "}"}).integer == 1; });
}

bool BoardStore::TakeNonce(const std::string& playerId, const std::string& nonce, int ttlSeconds) {
    const std::string attempt = platform::BoardSignature::RandomHex(16);
    return pool_.Run([&](RedisConnection& redis) {
        return redis.Command({"EVAL", NonceScript, "1", "nonce:{" + playerId + "}:" + nonce, attempt, std::to_string(ttlSeconds)})
                   .integer == 1;
    });
}

long long BoardStore::CountRequest(const std::string& who, int windowSeconds) {
    const long long window = static_cast<long long>(std::time(nullptr)) / windowSeconds;
    return pool_.Run([&](RedisConnection& redis) {
        return redis.Command({"EVAL", CountScript, "1", "rate:{" + who + "}:" + std::to_string(window),
                              std::to_string(windowSeconds)})
            .integer;
    });
}

SubmitOutcome BoardStore::Submit(const std::string& board, const std::string& submissionId, const std::string& playerId,
                                 const std::string& name, long long score, std::chrono::system_clock::time_point now) {
    return pool_.Run([&](RedisConnection& redis) {
        // The all-time slot decides the season, so that a retry that arrives in the next month
        // still completes the month of its first arrival instead of counting twice.
        const auto [newAllTime, season] =
            Apply(redis, BoardKey(board, "all"), submissionId, playerId, name, score, SeasonOf(now));
        const auto [newInSeason, ignored] = Apply(redis, BoardKey(board, season), submissionId, playerId, name, score, season);
        SubmitOutcome outcome;
        outcome.duplicate = !newAllTime && !newInSeason;
        outcome.season = season;
        const std::string scores = BoardKey(board, season) + ":scores";
        const RedisReply stored = redis.Command({"ZSCORE", scores, playerId});
        if (stored.IsNil()) throw RedisError("the board " + scores + " lost the score just applied");
        outcome.best = -ToInteger(stored);
        outcome.rank = redis.Command({"ZCOUNT", scores, "-inf", Above(-outcome.best)}).integer + 1;
        return outcome;
    });
}

std::pair<bool, std::string> BoardStore::Apply(RedisConnection& redis, const std::string& key,
                                               const std::string& submissionId, const std::string& playerId,
                                               const std::string& name, long long score, const std::string& firstSeason) {
    const RedisReply reply =
        redis.Command({"EVAL", ApplyScript, "4", key + ":scores", key + ":names", key + ":sub:" + playerId + ":" + submissionId,
                       key + ":accepted", playerId, std::to_string(-score), name,
                       std::to_string(submissionTtlSeconds_), firstSeason});
    return {reply.items.at(0).integer == 1, reply.items.at(1).text};
}

std::vector<BoardEntry> BoardStore::Top(const std::string& board, const std::string& season, int n) {
    return pool_.Run([&](RedisConnection& redis) { return Range(redis, BoardKey(board, season), 0, n - 1); });
}

std::optional<Standing> BoardStore::StandingOf(const std::string& board, const std::string& season,
                                               const std::string& playerId, int around) {
    return pool_.Run([&](RedisConnection& redis) -> std::optional<Standing> {
        const std::string key = BoardKey(board, season);
        const RedisReply position = redis.Command({"ZRANK", key + ":scores", playerId});
        if (position.IsNil()) return std::nullopt;
        Standing standing;
        const long long start = std::max(0LL, position.integer - around);
        standing.neighbours = Range(redis, key, start, position.integer + around);
        for (const auto& entry : standing.neighbours) {
            if (entry.playerId == playerId) standing.self = entry;
        }
        return standing;
    });
}

std::vector<BoardEntry> BoardStore::Range(RedisConnection& redis, const std::string& key, long long start, long long stop) {
    const RedisReply members = redis.Command({"ZRANGE", key + ":scores", std::to_string(start), std::to_string(stop), "WITHSCORES"});
    std::vector<BoardEntry> entries;
    if (members.items.empty()) return entries;
    std::vector<std::string> names{"HMGET", key + ":names"};
    for (std::size_t i = 0; i + 1 < members.items.size(); i += 2) {
        BoardEntry entry;
        entry.playerId = members.items[i].text;
        entry.score = -ToInteger(members.items[i + 1]);
        entries.push_back(entry);
        names.push_back(entry.playerId);
    }
    const RedisReply shown = redis.Command(names);
    // Competition ranking: an entry ranks after everyone strictly better. Only the first entry
    // of the range needs Redis to count them; after it, equal scores share the rank.
    const long long firstRank =
        redis.Command({"ZCOUNT", key + ":scores", "-inf", Above(-entries.front().score)}).integer + 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].name = i < shown.items.size() ? shown.items[i].text : "";
        if (i == 0) {
            entries[i].rank = firstRank;
        } else {
            const bool tied = entries[i].score == entries[i - 1].score;
            entries[i].rank = tied ? entries[i - 1].rank : start + static_cast<long long>(i) + 1;
        }
    }
    return entries;
}

long long BoardStore::Accepted(const std::string& board, const std::string& season) {
    return pool_.Run([&](RedisConnection& redis) {
        const RedisReply count = redis.Command({"GET", BoardKey(board, season) + ":accepted"});
        return count.IsNil() ? 0LL : ToInteger(count);
    });
}

}  // namespace board
