#include "board/BoardStore.h"

#include "board/RedisScript.h"
#include "protocol/BoardSignature.h"

#include <ctime>

namespace board {
namespace {

// Lets a signed request of a player in, on the player's slot: counts it in the player's window,
// takes its nonce, and checks that the player is registered, in that order (a request refused
// for its rate takes no nonce). A nonce already held by this very request (a retry after a lost
// reply) is its own, not a replay.
// KEYS: rate counter, nonce, player hash. ARGV: window seconds, limit, nonce TTL, request id.
const RedisScript AdmitScript(R"lua(
local n = redis.call('INCR', KEYS[1])
if n == 1 then redis.call('EXPIRE', KEYS[1], ARGV[1]) end
if n > tonumber(ARGV[2]) then return 'rate_limited' end
if not redis.call('SET', KEYS[2], ARGV[4], 'NX', 'EX', ARGV[3]) then
  if redis.call('GET', KEYS[2]) ~= ARGV[4] then return 'replayed' end
end
if redis.call('EXISTS', KEYS[3]) == 0 then return 'unknown_player' end
if redis.call('HEXISTS', KEYS[3], 'banned') == 1 then return 'banned' end
return 'ok'
)lua");

// Counts a request in a fixed window; the counter expires with its window.
const RedisScript CountScript(R"lua(
local n = redis.call('INCR', KEYS[1])
if n == 1 then redis.call('EXPIRE', KEYS[1], ARGV[1]) end
return n
)lua");

// A ranked stretch of one board: ranked(scores, names, start, stop) gives the first entry's rank
// (one more than the count of everyone strictly better), the members with their scores, and
// their names.
constexpr const char* RangeFunction = R"lua(
local function ranked(scores, names, start, stop)
  local members = redis.call('ZRANGE', scores, start, stop, 'WITHSCORES')
  if #members == 0 then return {0, {}, {}} end
  local ids = {}
  for i = 1, #members, 2 do ids[#ids + 1] = members[i] end
  local shown = redis.call('HMGET', names, unpack(ids))
  for i = 1, #shown do if not shown[i] then shown[i] = '' end end
  return {redis.call('ZCOUNT', scores, '-inf', '(' .. members[2]) + 1, members, shown}
end
)lua";

// Put before a script: counts the request in its client address's window first, so that the
// script's call costs no trip of its own for it; over the limit the script answers {-1} and does
// nothing else. The counter carries the board's tag; it is KEYS[key], ARGV[argument] the window
// in seconds and ARGV[argument + 1] the limit.
std::string AddressCountFirst(int key, int argument) {
    const std::string counter = "KEYS[" + std::to_string(key) + "]";
    return "local requests = redis.call('INCR', " + counter + ")\n" + "if requests == 1 then redis.call('EXPIRE', " +
           counter + ", ARGV[" + std::to_string(argument) + "]) end\n" + "if requests > tonumber(ARGV[" +
           std::to_string(argument + 1) + "]) then return {-1} end\n";
}

// KEYS: scores, names. ARGV: start, stop.
constexpr const char* RangeBody = R"lua(
return ranked(KEYS[1], KEYS[2], ARGV[1], ARGV[2])
)lua";
const RedisScript RangeScript(std::string(RangeFunction) + RangeBody);
// KEYS[3]: the address's counter; ARGV[3], ARGV[4]: its window and limit.
const RedisScript CountedRangeScript(std::string(RangeFunction) + AddressCountFirst(3, 3) + RangeBody);

// The player's stretch: their position, then ranked() around it; false when not on the board.
constexpr const char* StandingFunction = R"lua(
local function standing(scores, names, player, around)
  local position = redis.call('ZRANK', scores, player)
  if not position then return false end
  local start = math.max(0, position - tonumber(around))
  local result = ranked(scores, names, start, position + tonumber(around))
  result[4] = start
  return result
end
)lua";
// KEYS: scores, names. ARGV: player id, entries on each side.
constexpr const char* StandingBody = R"lua(
return standing(KEYS[1], KEYS[2], ARGV[1], ARGV[2])
)lua";
const RedisScript StandingScript(std::string(RangeFunction) + StandingFunction + StandingBody);
// KEYS[3]: the address's counter; ARGV[3], ARGV[4]: its window and limit.
const RedisScript CountedStandingScript(std::string(RangeFunction) + StandingFunction + AddressCountFirst(3, 3) +
                                        StandingBody);
// The stretch and, in the same call, the player's best score still waiting for its replay (a
// sorted set on the board's slot): {stretch or false, {member, score} or {}}.
// KEYS: scores, names, the player's waiting scores. ARGV: player id, entries on each side.
constexpr const char* PendingStandingBody = R"lua(
return {standing(KEYS[1], KEYS[2], ARGV[1], ARGV[2]), redis.call('ZRANGE', KEYS[3], 0, 0, 'REV', 'WITHSCORES')}
)lua";
const RedisScript PendingStandingScript(std::string(RangeFunction) + StandingFunction + PendingStandingBody);
// KEYS[4]: the address's counter; ARGV[3], ARGV[4]: its window and limit.
const RedisScript CountedPendingStandingScript(std::string(RangeFunction) + StandingFunction + AddressCountFirst(4, 3) +
                                               PendingStandingBody);

// Applies one submission to a board, once per submission id of the player, and ranks it: the
// marker remembers the season of the first arrival, so a retry in a later month completes that
// month instead of counting twice. A month's keys get their expiry with each write.
// KEYS: all-time scores, names, accepted; the marker; this month's scores, names, accepted.
// ARGV: player id, negated score, name, marker TTL, this month, its expiry (Unix seconds),
//       the board's key prefix ("board:{b}:").
constexpr const char* SubmitBody = R"lua(
local season = redis.call('GET', KEYS[4])
local fresh = not season
local scores, names, accepted = KEYS[5], KEYS[6], KEYS[7]
if fresh then
  season = ARGV[5]
  redis.call('SET', KEYS[4], season, 'EX', ARGV[4])
elseif season ~= ARGV[5] then
  scores, names, accepted = ARGV[7] .. season .. ':scores', ARGV[7] .. season .. ':names', ARGV[7] .. season .. ':accepted'
end
if fresh then
  redis.call('ZADD', KEYS[1], 'LT', ARGV[2], ARGV[1])
  redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
  redis.call('INCR', KEYS[3])
  redis.call('ZADD', scores, 'LT', ARGV[2], ARGV[1])
  redis.call('HSET', names, ARGV[1], ARGV[3])
  redis.call('INCR', accepted)
  for _, key in ipairs({scores, names, accepted}) do redis.call('EXPIREAT', key, ARGV[6]) end
  redis.call('SADD', ARGV[7] .. 'seasons', season)
end
local stored = redis.call('ZSCORE', scores, ARGV[1])
if not stored then return {fresh and 1 or 0, season, false, 0} end
return {fresh and 1 or 0, season, -tonumber(stored), redis.call('ZCOUNT', scores, '-inf', '(' .. stored) + 1}
)lua";

const RedisScript SubmitScript(SubmitBody);
// KEYS[8]: the address's counter; ARGV[8], ARGV[9]: its window and limit.
const RedisScript CountedSubmitScript(AddressCountFirst(8, 8) + SubmitBody);

// What an operator or the player does to one player's lines on one board, in every season the
// board has had (months that expired meanwhile are dropped from its list): 'remove' takes the
// lines away, 'rename' changes the name shown. How many lines it touched.
// KEYS: the board's season list. ARGV: the board's key prefix, player id, action, new name.
const RedisScript PlayerLinesScript(R"lua(
local seasons = redis.call('SMEMBERS', KEYS[1])
table.insert(seasons, 'all')
local touched = 0
for _, season in ipairs(seasons) do
  local scores, names = ARGV[1] .. season .. ':scores', ARGV[1] .. season .. ':names'
  if season ~= 'all' and redis.call('EXISTS', scores) == 0 then
    redis.call('SREM', KEYS[1], season)
  elseif redis.call('ZSCORE', scores, ARGV[2]) then
    touched = touched + 1
    if ARGV[3] == 'remove' then
      redis.call('ZREM', scores, ARGV[2])
      redis.call('HDEL', names, ARGV[2])
      redis.call('HDEL', ARGV[1] .. season .. ':replays', ARGV[2])
    else
      redis.call('HSET', names, ARGV[2], ARGV[4])
    end
  end
end
return touched
)lua");

long long ToInteger(const RedisReply& reply) { return ReplyInteger(reply); }

// The call of script, or of its counted form with the address's counter after the keys and
// its window and limit after the arguments.
std::vector<std::string> CallCounting(const RedisScript& script, const RedisScript& counted, const std::string& board,
                                      std::vector<std::string> keys, std::vector<std::string> arguments,
                                      const AddressLimit* address) {
    if (address == nullptr) return script.Call(keys, arguments);
    keys.push_back(BoardStore::AddressCounterKey(board, address->address, address->windowSeconds));
    arguments.push_back(std::to_string(address->windowSeconds));
    arguments.push_back(std::to_string(address->limit));
    return counted.Call(keys, arguments);
}

// Whether a counted call's reply says the address was over its limit; marks the address counted.
bool OverAddressLimit(const RedisReply& reply, AddressLimit* address) {
    if (address == nullptr) return false;
    address->counted = true;
    address->over = reply.kind == RedisReply::Kind::Array && !reply.items.empty() &&
                    reply.items[0].kind == RedisReply::Kind::Integer && reply.items[0].integer < 0;
    return address->over;
}

std::string PlayerKey(const std::string& playerId) { return "player:{" + playerId + "}"; }

}  // namespace

BoardStore::BoardStore(RedisClient& redis, StoreOptions options)
    : redis_(redis), options_(options), topCache_(std::chrono::milliseconds(options.topCacheMs)) {}

std::string BoardStore::SeasonOf(std::chrono::system_clock::time_point moment) {
    // The month is taken in UTC, so a season changes at the same moment for everyone, whatever the
    // server's time zone. gmtime_r fills a local struct, which matters because request threads
    // call this at the same time.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m", &utc);
    return text;
}

std::string BoardStore::BoardKey(const std::string& board, const std::string& season) {
    return "board:{" + board + "}:" + season;
}

bool BoardStore::ValidSeason(const std::string& season) {
    if (season == "all") return true;
    // The length is checked first, which keeps the fixed indexes below within the string.
    if (season.size() != 7 || season[4] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6}) {
        if (season[i] < '0' || season[i] > '9') return false;
    }
    // "12" gives 1 * 10 + 2 = 12 and passes, while "00" and "13" fail. The year may be any four
    // digits.
    const int month = (season[5] - '0') * 10 + (season[6] - '0');
    return month >= 1 && month <= 12;
}

long long BoardStore::MonthExpiry(const std::string& season, int monthsKept) {
    const int year = std::stoi(season.substr(0, 4));
    const int month = std::stoi(season.substr(5, 2));
    // The first month after the season is month + 1; monthsKept more after that.
    const int months = year * 12 + (month - 1) + 1 + monthsKept;
    const std::chrono::sys_days day{std::chrono::year{months / 12} /
                                    std::chrono::month{static_cast<unsigned>(months % 12 + 1)} / 1};
    return std::chrono::duration_cast<std::chrono::seconds>(day.time_since_epoch()).count();
}

std::optional<std::string> BoardStore::RegisterPlayer(const std::string& name) {
    const std::string id = platform::BoardSignature::RandomHex(16);
    const auto [reply, acknowledged] =
        redis_.Acknowledged({"HSET", PlayerKey(id), "name", name, "created", std::to_string(std::time(nullptr))},
                            options_.replicasToWait, options_.replicaWaitMs);
    if (acknowledged < options_.replicasToWait) return std::nullopt;
    return id;
}

bool BoardStore::PlayerExists(const std::string& playerId) {
    return redis_.Command({"EXISTS", PlayerKey(playerId)}).integer == 1;
}

bool BoardStore::MayScore(const std::string& playerId) {
    const RedisReply record = redis_.Command({"HMGET", PlayerKey(playerId), "created", "banned"});
    return record.items.size() == 2 && !record.items[0].IsNil() && record.items[1].IsNil();
}

Admission BoardStore::Admit(const std::string& playerId, const std::string& nonce, const std::string& requestId,
                            int perMinute, int nonceTtlSeconds) {
    const long long window = static_cast<long long>(std::time(nullptr)) / 60;
    const std::string tag = "{" + playerId + "}";
    const RedisReply verdict = redis_.Command(AdmitScript.Call(
        {"rate:" + tag + ":p:" + std::to_string(window), "nonce:" + tag + ":" + nonce, PlayerKey(playerId)},
        {"60", std::to_string(perMinute), std::to_string(nonceTtlSeconds), requestId}));
    if (verdict.text == "rate_limited") return Admission::RateLimited;
    if (verdict.text == "replayed") return Admission::Replayed;
    if (verdict.text == "unknown_player") return Admission::UnknownPlayer;
    if (verdict.text == "banned") return Admission::Banned;
    return Admission::Admitted;
}

long long BoardStore::CountRequest(const std::string& who, int windowSeconds) {
    const long long window = static_cast<long long>(std::time(nullptr)) / windowSeconds;
    return redis_
        .Command(CountScript.Call({"rate:{" + who + "}:" + std::to_string(window)}, {std::to_string(windowSeconds)}))
        .integer;
}

std::string BoardStore::AddressCounterKey(const std::string& board, const std::string& address, int windowSeconds) {
    const long long window = static_cast<long long>(std::time(nullptr)) / windowSeconds;
    return "rate:{" + board + "}:a:" + address + ":" + std::to_string(window);
}

long long BoardStore::CountAddress(const std::string& board, const std::string& address, int windowSeconds) {
    return redis_
        .Command(CountScript.Call({AddressCounterKey(board, address, windowSeconds)}, {std::to_string(windowSeconds)}))
        .integer;
}

SubmitOutcome BoardStore::Submit(const std::string& board, const std::string& submissionId, const std::string& playerId,
                                 const std::string& name, long long score, std::chrono::system_clock::time_point now,
                                 AddressLimit* address) {
    const std::string season = SeasonOf(now);
    const std::string all = BoardKey(board, "all");
    const std::string month = BoardKey(board, season);
    const std::string prefix = "board:{" + board + "}:";
    const auto [reply, acknowledged] = redis_.Acknowledged(
        CallCounting(
            SubmitScript, CountedSubmitScript, board,
            {all + ":scores", all + ":names", all + ":accepted", prefix + "sub:" + playerId + ":" + submissionId,
             month + ":scores", month + ":names", month + ":accepted"},
            {playerId, std::to_string(-score), name, std::to_string(options_.submissionMemorySeconds), season,
             std::to_string(MonthExpiry(season, options_.monthsKept)), prefix},
            address),
        options_.replicasToWait, options_.replicaWaitMs);
    SubmitOutcome outcome;
    if (OverAddressLimit(reply, address)) return outcome;
    outcome.duplicate = reply.items.at(0).integer == 0;
    outcome.season = reply.items.at(1).text;
    // A retry whose month's board has expired since its first arrival finds no score there.
    if (reply.items.at(2).IsNil())
        throw RedisError("the board " + BoardKey(board, outcome.season) + " has no score of the player");
    outcome.best = ToInteger(reply.items.at(2));
    outcome.rank = ToInteger(reply.items.at(3));
    outcome.replicated = acknowledged >= options_.replicasToWait;
    if (!outcome.duplicate) topCache_.ForgetChange(board, outcome.season, outcome.rank, playerId, name);
    return outcome;
}

std::vector<BoardEntry> BoardStore::Ranked(const RedisReply& reply, long long start) const {
    std::vector<BoardEntry> entries;
    const long long firstRank = ToInteger(reply.items.at(0));
    const auto& members = reply.items.at(1).items;
    const auto& names = reply.items.at(2).items;
    for (std::size_t i = 0; i + 1 < members.size(); i += 2) {
        BoardEntry entry;
        entry.playerId = members[i].text;
        entry.score = -ToInteger(members[i + 1]);
        entry.name = i / 2 < names.size() ? names[i / 2].text : "";
        // Competition ranking: the first entry ranks after everyone strictly better; after it,
        // equal scores share the rank.
        if (entries.empty()) {
            entry.rank = firstRank;
        } else {
            const bool tied = entry.score == entries.back().score;
            entry.rank = tied ? entries.back().rank : start + static_cast<long long>(entries.size()) + 1;
        }
        entries.push_back(entry);
    }
    return entries;
}

RedisReply BoardStore::ReadCounting(const RedisScript& script, const RedisScript& counted, const std::string& board,
                                    const std::vector<std::string>& keys, const std::vector<std::string>& arguments,
                                    AddressLimit* address) {
    if (address == nullptr) return redis_.Command(script.Call(keys, arguments));
    try {
        const RedisReply reply = redis_.Command(CallCounting(script, counted, board, keys, arguments, address));
        OverAddressLimit(reply, address);
        return reply;
    } catch (const RedisRefusal&) {
        // A full Redis refuses the counter's write; the read itself still answers, uncounted
        // here (the caller's own count is refused the same way and lets it through).
        return redis_.Command(script.Call(keys, arguments));
    }
}

std::vector<BoardEntry> BoardStore::Top(const std::string& board, const std::string& season, int n,
                                        AddressLimit* address) {
    const auto now = TopCache::Clock::now();
    if (auto held = topCache_.Find(board, season, n, now)) return *held;
    std::vector<BoardEntry> entries = Page(board, season, 0, n, address);
    if (address == nullptr || !address->over) topCache_.Keep(board, season, n, entries, now);
    return entries;
}

std::vector<BoardEntry> BoardStore::Page(const std::string& board, const std::string& season, long long start,
                                         int count, AddressLimit* address) {
    const std::string key = BoardKey(board, season);
    const RedisReply reply = ReadCounting(RangeScript, CountedRangeScript, board, {key + ":scores", key + ":names"},
                                          {std::to_string(start), std::to_string(start + count - 1)}, address);
    if (address != nullptr && address->over) return {};
    return Ranked(reply, start);
}

std::optional<Standing> BoardStore::StandingOf(const std::string& board, const std::string& season,
                                               const std::string& playerId, int around, AddressLimit* address) {
    const std::string key = BoardKey(board, season);
    const RedisReply reply =
        ReadCounting(StandingScript, CountedStandingScript, board, {key + ":scores", key + ":names"},
                     {playerId, std::to_string(around)}, address);
    if (address != nullptr && address->over) return std::nullopt;
    return StandingIn(reply, playerId);
}

StandingRead BoardStore::StandingWithPending(const std::string& board, const std::string& season,
                                             const std::string& playerId, int around, const std::string& pendingKey,
                                             AddressLimit* address) {
    const std::string key = BoardKey(board, season);
    const RedisReply reply =
        ReadCounting(PendingStandingScript, CountedPendingStandingScript, board,
                     {key + ":scores", key + ":names", pendingKey}, {playerId, std::to_string(around)}, address);
    StandingRead read;
    if (address != nullptr && address->over) return read;
    read.standing = StandingIn(reply.items.at(0), playerId);
    const auto& pending = reply.items.at(1).items;
    if (pending.size() >= 2) read.pending = ReplyInteger(pending[1]);
    return read;
}

std::optional<Standing> BoardStore::StandingIn(const RedisReply& reply, const std::string& playerId) const {
    if (reply.IsNil()) return std::nullopt;
    Standing standing;
    standing.neighbours = Ranked(reply, ToInteger(reply.items.at(3)));
    for (const auto& entry : standing.neighbours) {
        if (entry.playerId == playerId) standing.self = entry;
    }
    return standing;
}

long long BoardStore::Accepted(const std::string& board, const std::string& season) {
    const RedisReply count = redis_.Command({"GET", BoardKey(board, season) + ":accepted"});
    return count.IsNil() ? 0LL : ToInteger(count);
}

bool BoardStore::Healthy() {
    for (const auto& reply : redis_.OnEveryMaster({"PING"})) {
        if (reply.text != "PONG") return false;
    }
    return true;
}

long long BoardStore::ChangeLines(const std::string& board, const std::string& playerId, const char* action,
                                  const std::string& name) {
    const std::string prefix = "board:{" + board + "}:";
    const long long touched =
        ToInteger(redis_.Command(PlayerLinesScript.Call({prefix + "seasons"}, {prefix, playerId, action, name})));
    topCache_.Forget(board);
    return touched;
}

long long BoardStore::RemoveLines(const std::string& board, const std::string& playerId) {
    return ChangeLines(board, playerId, "remove", "");
}

long long BoardStore::Rename(const std::vector<std::string>& boards, const std::string& playerId,
                             const std::string& name) {
    long long touched = 0;
    if (PlayerExists(playerId)) redis_.Command({"HSET", PlayerKey(playerId), "name", name});
    for (const auto& board : boards) touched += ChangeLines(board, playerId, "rename", name);
    return touched;
}

long long BoardStore::Ban(const std::vector<std::string>& boards, const std::string& playerId) {
    long long touched = 0;
    for (const auto& board : boards) touched += RemoveLines(board, playerId);
    redis_.Command({"HSET", PlayerKey(playerId), "banned", std::to_string(std::time(nullptr))});
    return touched;
}

long long BoardStore::DeletePlayer(const std::vector<std::string>& boards, const std::string& playerId) {
    long long touched = 0;
    for (const auto& board : boards) touched += RemoveLines(board, playerId);
    redis_.Command({"DEL", PlayerKey(playerId)});
    return touched;
}

long long BoardStore::MigrateOldLayout() {
    // Keys of the earlier layout, board:{<board>:<season>}:<part>, with one hash tag per board
    // and season. Their lines are merged into the board's keys (a better score, a name, a count
    // already written there by this version stay), then they go.
    long long moved = 0;
    const std::size_t masters = redis_.OnEveryMaster({"PING"}).size();
    for (std::size_t node = 0; node < masters; ++node) {
        std::string cursor = "0";
        do {
            const RedisReply page = redis_.OnMaster(node, {"SCAN", cursor, "MATCH", "board:{*:*}:*", "COUNT", "500"});
            cursor = page.items.at(0).text;
            for (const auto& key : page.items.at(1).items) moved += MigrateKey(key.text);
        } while (cursor != "0");
    }
    return moved;
}

long long BoardStore::MigrateKey(const std::string& key) {
    const std::size_t open = key.find('{');
    const std::size_t colon = key.find(':', open);
    const std::size_t close = key.find('}', open);
    if (open == std::string::npos || colon == std::string::npos || close == std::string::npos || colon > close ||
        key.size() < close + 2 || key[close + 1] != ':') {
        return 0;
    }
    const std::string board = key.substr(open + 1, colon - open - 1);
    const std::string season = key.substr(colon + 1, close - colon - 1);
    const std::string part = key.substr(close + 2);
    if (!ValidSeason(season)) return 0;
    const std::string target = BoardKey(board, season) + ":" + part;
    if (part == "scores") {
        const RedisReply lines = redis_.Command({"ZRANGE", key, "0", "-1", "WITHSCORES"});
        for (std::size_t i = 0; i + 1 < lines.items.size(); i += 2) {
            redis_.Command({"ZADD", target, "LT", lines.items[i + 1].text, lines.items[i].text});
        }
    } else if (part == "names") {
        const RedisReply names = redis_.Command({"HGETALL", key});
        for (std::size_t i = 0; i + 1 < names.items.size(); i += 2) {
            redis_.Command({"HSETNX", target, names.items[i].text, names.items[i + 1].text});
        }
    } else if (part == "accepted") {
        redis_.Command({"INCRBY", target, std::to_string(ToInteger(redis_.Command({"GET", key})))});
    }
    // Submission ids (sub:...) are not carried over: they expire within days anyway, and a retry
    // meanwhile changes no best score.
    if (season != "all" && (part == "scores" || part == "names" || part == "accepted")) {
        redis_.Command({"EXPIREAT", target, std::to_string(MonthExpiry(season, options_.monthsKept))});
        redis_.Command({"SADD", "board:{" + board + "}:seasons", season});
    }
    redis_.Command({"DEL", key});
    topCache_.Forget(board);
    return 1;
}

}  // namespace board
