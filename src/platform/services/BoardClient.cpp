#include "platform/services/BoardClient.h"

#include <httplib.h>

#include <cctype>
#include <climits>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/JsonText.h"
#include "protocol/Base64.h"
#include "protocol/BoardSignature.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// A board reply larger than this is not one the board sends; reading stops there.
constexpr std::size_t kMaxReplyBytes = 1 << 20;
// Of which a replay may take all but the JSON around it.
constexpr std::size_t kMaxReplyBytesForReplay = kMaxReplyBytes - 1024;
// Refusals the board names for a score it will never take; any other answer keeps the score.
constexpr const char* kRefusedForGood[] = {"bad_request",     "bad_name",           "implausible_score",
                                           "implausible_run", "replay_required",    "bad_replay",
                                           "replay_mismatch", "unknown_simulation", "too_many_refusals"};
// A replay larger than this is not one the board sends.
constexpr std::size_t kMaxReplayTextBytes = kMaxReplyBytesForReplay;
// Rows a top list or neighbourhood may have.
constexpr std::size_t kMaxRows = 100;
constexpr long long kMaxScore = LLONG_MAX / 2;

/// A reply read with a bound on its size.
struct Reply {
    bool reached = false;  // an HTTP answer came, whole and within the bound
    int status = 0;
    std::string body;
    std::string boardTime;  // the X-Board-Time header, when sent
};

Reply Exchange(httplib::Client& http, const std::string& method, const std::string& path,
               const httplib::Headers& headers = {}, const std::string& body = "") {
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = headers;
    if (method == "POST") {
        request.body = body;
        request.set_header("Content-Type", "application/json");
    }
    Reply reply;
    bool tooLarge = false;
    request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
        if (reply.body.size() + length > kMaxReplyBytes) {
            tooLarge = true;
            return false;
        }
        reply.body.append(data, length);
        return true;
    };
    const httplib::Result result = http.send(request);
    if (!result || tooLarge) {
        if (tooLarge)
            Log::Warning("the board sent a reply over " + std::to_string(kMaxReplyBytes) + " bytes to " + path +
                         "; ignored");
        return reply;
    }
    reply.reached = true;
    reply.status = result->status;
    reply.boardTime = result->get_header_value("X-Board-Time");
    return reply;
}

std::optional<long long> IntegerField(const json& object, const char* key, long long minimum, long long maximum) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    if (found->is_number_unsigned() && found->get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
        return std::nullopt;
    const long long value = found->get<long long>();
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

// A text field the game may show or send back: bounded, without control characters.
std::optional<std::string> TextField(const json& object, const char* key, std::size_t maximum) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    std::string text = found->get<std::string>();
    if (text.size() > maximum) return std::nullopt;
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    }
    return text;
}

// An id or token the board issues: letters, digits, '-' and '_'.
bool IsToken(const std::string& text) {
    if (text.empty() || text.size() > 128) return false;
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    }
    return true;
}

std::string ErrorCode(const Reply& reply) {
    const json body = JsonText::Parse(reply.body);
    if (body.is_object()) {
        const auto code = TextField(body, "error", 64);
        if (code && !code->empty() &&
            code->find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos)
            return *code;
    }
    return "http_" + std::to_string(reply.status);
}

bool RefusedForGood(const std::string& code) {
    for (const char* refused : kRefusedForGood) {
        if (code == refused) return true;
    }
    return false;
}

// The rows of a top list or neighbourhood; nothing when any row is not what the board sends.
std::optional<std::vector<BoardRow>> RowsOf(const json& entries, const std::string& self, std::string& what) {
    if (!entries.is_array() || entries.size() > kMaxRows) {
        what = "its rows are not a list of at most " + std::to_string(kMaxRows);
        return std::nullopt;
    }
    std::vector<BoardRow> rows;
    for (const json& entry : entries) {
        if (!entry.is_object()) {
            what = "a row is not an object";
            return std::nullopt;
        }
        const auto rank = IntegerField(entry, "rank", 1, kMaxScore);
        const auto name = TextField(entry, "name", 128);
        const auto score = IntegerField(entry, "score", 0, kMaxScore);
        const auto player = entry.contains("player") ? TextField(entry, "player", 128) : std::optional<std::string>("");
        if (!rank || !name || !score || !player) {
            what = "a row lacks a valid rank, name, score or player";
            return std::nullopt;
        }
        rows.push_back(BoardRow{*rank, *name, *score, !self.empty() && *player == self, *player});
    }
    return rows;
}

bool ValidBoard(const std::string& board) {
    if (board.empty() || board.size() > 32) return false;
    for (char c : board) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

bool IsAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A host name (letters, digits, '.', '-', starting and ending alphanumeric) or [IPv6].
bool ValidHost(const std::string& host) {
    if (host.size() >= 3 && host.front() == '[' && host.back() == ']') {
        return host.find_first_not_of("0123456789abcdefABCDEF:", 1) == host.size() - 1;
    }
    if (host.empty() || !IsAlphanumeric(host.front()) || !IsAlphanumeric(host.back())) return false;
    for (char c : host) {
        if (!IsAlphanumeric(c) && c != '.' && c != '-') return false;
    }
    return true;
}

}  // namespace

BoardClient::BoardClient(BoardClientOptions options)
    : options_(std::move(options)), outbox_(BoardOutbox::InDirectory(options_.dataDirectory)) {
    frame_->client = this;
    if (!ValidUrl(options_.url)) Log::Error("board URL is not http(s)://host[:port]; scores wait in the outbox");
    if (!ValidBoard(options_.board))
        Log::Error("board name '" + options_.board + "' is not valid; scores wait in the outbox");
    options_.playerName = BoardName(options_.playerName);
    if (ValidUrl(options_.url) && ValidBoard(options_.board)) worker_ = std::thread([this] { Work(); });
}

BoardClient::~BoardClient() {
    frame_->client = nullptr;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (http_ != nullptr) http_->stop();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool BoardClient::ValidUrl(const std::string& url) {
    if (url.size() > 256) return false;
    std::string rest;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0) rest = url.substr(8);
    else return false;
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    const std::size_t closing = rest.find(']');
    const std::size_t colon = rest.find(':', closing == std::string::npos ? 0 : closing);
    if (colon == std::string::npos) return ValidHost(rest);
    const std::string port = rest.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const int number = std::stoi(port);
    return number >= 1 && number <= 65535 && ValidHost(rest.substr(0, colon));
}

std::string BoardClient::BoardName(const std::string& name) {
    std::string made;
    for (char c : name) {
        if (made.size() == 24) break;
        // A character outside ASCII becomes one '_', not one per byte.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                             c == '-' || c == '_' || c == '.';
        made.push_back(allowed ? c : '_');
    }
    while (!made.empty() && made.back() == ' ') made.pop_back();
    while (!made.empty() && made.front() == ' ') made.erase(made.begin());
    return made.empty() ? "Player" : made;
}

void BoardClient::Submit(long long score, double runSeconds, std::string replay) {
    BoardOutbox::Item item = BoardOutbox::NewItem(score, runSeconds);
    item.replay = std::move(replay);
    outbox_.Put(item);
    OutboxChanged();
}

void BoardClient::AttachReplay(long long score, std::string replay) {
    if (!outbox_.AttachReplay(score, replay)) {
        Log::Info("no waiting score of " + std::to_string(score) + " for the run's replay; it stays local");
        return;
    }
    OutboxChanged();
}

void BoardClient::FetchReplay(const std::string& player, const std::string& season,
                              std::function<void(const BoardReplay&)> callback) {
    const std::uint64_t id = nextFetch_++;
    replayCallbacks_.emplace(id, std::move(callback));
    {
        std::lock_guard lock(mutex_);
        fetches_.push_back(Fetch{Fetch::Kind::Replay, id, 0, season, 0, player});
    }
    wake_.notify_all();
}

void BoardClient::OutboxChanged() {
    {
        std::lock_guard lock(mutex_);
        outboxChanged_ = true;
    }
    wake_.notify_all();
}

void BoardClient::SetPlayerName(const std::string& name) {
    std::lock_guard lock(mutex_);
    options_.playerName = BoardName(name);
}

void BoardClient::FetchTop(int n, std::function<void(const BoardTop&)> callback) {
    const std::uint64_t id = nextFetch_++;
    topCallbacks_.emplace(id, std::move(callback));
    {
        std::lock_guard lock(mutex_);
        fetches_.push_back(Fetch{Fetch::Kind::Top, id, n});
    }
    wake_.notify_all();
}

void BoardClient::FetchRank(std::function<void(const BoardRank&)> callback) {
    const std::uint64_t id = nextFetch_++;
    rankCallbacks_.emplace(id, std::move(callback));
    {
        std::lock_guard lock(mutex_);
        fetches_.push_back(Fetch{Fetch::Kind::Rank, id, 2});
    }
    wake_.notify_all();
}

void BoardClient::FetchTopPage(const std::string& season, int start, int n,
                               std::function<void(const BoardTop&)> callback) {
    const std::uint64_t id = nextFetch_++;
    topCallbacks_.emplace(id, std::move(callback));
    {
        std::lock_guard lock(mutex_);
        fetches_.push_back(Fetch{Fetch::Kind::Top, id, n, season, start});
    }
    wake_.notify_all();
}

void BoardClient::FetchRankIn(const std::string& season, int around, std::function<void(const BoardRank&)> callback) {
    const std::uint64_t id = nextFetch_++;
    rankCallbacks_.emplace(id, std::move(callback));
    {
        std::lock_guard lock(mutex_);
        fetches_.push_back(Fetch{Fetch::Kind::Rank, id, around, season});
    }
    wake_.notify_all();
}

void BoardClient::DeleteOnlineData(std::function<void(bool)> callback) {
    const std::uint64_t id = nextFetch_++;
    deleteCallbacks_.emplace(id, std::move(callback));
    {
        std::lock_guard lock(mutex_);
        fetches_.push_back(Fetch{Fetch::Kind::Delete, id, 0});
    }
    wake_.notify_all();
}

bool BoardClient::DeleteOnline(httplib::Client& http) {
    // Never registered: there is nothing on the board.
    if (!HaveCredentials()) return true;
    const std::string path = "/v1/players/" + credentials_->id;
    const long long timestamp = static_cast<long long>(std::time(nullptr)) + clockOffset_.load();
    const std::string nonce = BoardSignature::RandomHex(16);
    const httplib::Headers headers{
        {BoardSignature::PlayerHeader, credentials_->id},
        {BoardSignature::TimestampHeader, std::to_string(timestamp)},
        {BoardSignature::NonceHeader, nonce},
        {BoardSignature::SignatureHeader,
         BoardSignature::Sign(credentials_->token, BoardSignature::SignedText("DELETE", path, timestamp, nonce, ""))}};
    const Reply reply = Exchange(http, "DELETE", path, headers);
    Report(reply.reached && reply.status < 500);
    if (!reply.reached) return false;
    // A player the board no longer knows has nothing left there either.
    if (reply.status != 200 && ErrorCode(reply) != "unknown_player") {
        Log::Warning("the board did not delete this player's data (" + ErrorCode(reply) + ")");
        return false;
    }
    credentials_.reset();
    std::error_code ignored;
    std::filesystem::remove(BoardCredentials::InDirectory(options_.dataDirectory), ignored);
    while (auto item = outbox_.Oldest()) outbox_.Remove(item->submission);
    Log::Info("this player's online data is deleted");
    return true;
}

void BoardClient::RunFetch(httplib::Client& http, const Fetch& fetch) {
    // Only the number and the plain answer cross back; the callback never left the frame thread.
    if (fetch.kind == Fetch::Kind::Delete) {
        Deliver([id = fetch.id, deleted = DeleteOnline(http)](BoardClient& client) {
            const auto found = client.deleteCallbacks_.find(id);
            if (found == client.deleteCallbacks_.end()) return;
            const auto callback = std::move(found->second);
            client.deleteCallbacks_.erase(found);
            if (callback) callback(deleted);
        });
    } else if (fetch.kind == Fetch::Kind::Replay) {
        Deliver([id = fetch.id, replay = GetReplay(http, fetch)](BoardClient& client) {
            const auto found = client.replayCallbacks_.find(id);
            if (found == client.replayCallbacks_.end()) return;
            const auto callback = std::move(found->second);
            client.replayCallbacks_.erase(found);
            if (callback) callback(replay);
        });
    } else if (fetch.kind == Fetch::Kind::Top) {
        Deliver([id = fetch.id, top = GetTop(http, fetch)](BoardClient& client) {
            const auto found = client.topCallbacks_.find(id);
            if (found == client.topCallbacks_.end()) return;
            const auto callback = std::move(found->second);
            client.topCallbacks_.erase(found);
            if (callback) callback(top);
        });
    } else {
        Deliver([id = fetch.id, rank = GetRank(http, fetch)](BoardClient& client) {
            const auto found = client.rankCallbacks_.find(id);
            if (found == client.rankCallbacks_.end()) return;
            const auto callback = std::move(found->second);
            client.rankCallbacks_.erase(found);
            if (callback) callback(rank);
        });
    }
}

BoardTop BoardClient::GetTop(httplib::Client& http, const Fetch& fetch) {
    BoardTop top;
    const std::string route = "/v1/boards/" + options_.board + "/top";
    std::string query = "?n=" + std::to_string(fetch.count);
    if (fetch.start > 0) query += "&start=" + std::to_string(fetch.start);
    if (!fetch.season.empty()) query += "&season=" + fetch.season;
    const Reply reply = Exchange(http, "GET", route + query);
    Report(reply.reached && reply.status < 500);
    if (!reply.reached) return top;
    if (reply.status != 200) {
        Log::Warning("the board did not give its top list (" + ErrorCode(reply) + ")");
        return top;
    }
    const json body = JsonText::Parse(reply.body);
    std::string what = !body.is_object() ? "it is not a JSON object" : "it has no entries";
    const auto season = body.is_object() ? TextField(body, "season", 16) : std::nullopt;
    const auto rows = body.is_object() && body.contains("entries")
                          ? RowsOf(body["entries"], HaveCredentials() ? credentials_->id : "", what)
                          : std::nullopt;
    if (!season || !rows) {
        BadReply(route, season || !body.is_object() ? what : "its season is not a short text");
        return top;
    }
    top.reached = true;
    top.season = *season;
    top.rows = *rows;
    return top;
}

BoardRank BoardClient::GetRank(httplib::Client& http, const Fetch& fetch) {
    BoardRank rank;
    // No credentials yet means no score sent yet: registering here would publish the name
    // before the player has played.
    if (!HaveCredentials()) {
        rank.reached = lastReached_;
        return rank;
    }
    const std::string route = "/v1/boards/" + options_.board + "/players/";
    std::string query = "?around=" + std::to_string(fetch.count);
    if (!fetch.season.empty()) query += "&season=" + fetch.season;
    const Reply reply = Exchange(http, "GET", route + credentials_->id + query);
    Report(reply.reached && reply.status < 500);
    if (!reply.reached) return rank;
    const json body = JsonText::Parse(reply.body);
    if (body.is_object() && body.contains("pending") && !body["pending"].is_null())
        rank.pending = IntegerField(body, "pending", 0, kMaxScore);
    if (reply.status == 404) {
        rank.reached = true;
        return rank;
    }
    if (reply.status != 200) {
        Log::Warning("the board did not give this player's rank (" + ErrorCode(reply) + ")");
        return rank;
    }
    std::string what = "it is not a JSON object";
    const auto place = body.is_object() ? IntegerField(body, "rank", 1, kMaxScore) : std::nullopt;
    const auto score = body.is_object() ? IntegerField(body, "score", 0, kMaxScore) : std::nullopt;
    std::optional<std::vector<BoardRow>> neighbours = std::vector<BoardRow>();
    if (body.is_object() && body.contains("neighbours"))
        neighbours = RowsOf(body["neighbours"], credentials_->id, what);
    if (!place || !score || !neighbours) {
        BadReply(route, body.is_object() && neighbours ? "its rank or score is not a valid number" : what);
        return rank;
    }
    rank.reached = rank.ranked = true;
    rank.rank = *place;
    rank.score = *score;
    rank.neighbours = std::move(*neighbours);
    return rank;
}

BoardReplay BoardClient::GetReplay(httplib::Client& http, const Fetch& fetch) {
    BoardReplay replay;
    bool validPlayer = IsToken(fetch.player) && fetch.player.size() <= 64;
    const std::string route =
        "/v1/boards/" + options_.board + "/players/" + (validPlayer ? fetch.player : "-") + "/replay";
    const Reply reply = Exchange(http, "GET", route + (fetch.season.empty() ? "" : "?season=" + fetch.season));
    Report(reply.reached && reply.status < 500);
    if (!reply.reached) return replay;
    replay.reached = true;
    if (reply.status != 200) {
        Log::Warning("the board gave no replay of that line (" + ErrorCode(reply) + ")");
        return replay;
    }
    const json body = JsonText::Parse(reply.body);
    const auto text = body.is_object() ? TextField(body, "replay", kMaxReplayTextBytes) : std::nullopt;
    const auto bytes = text ? Base64::Decode(*text) : std::nullopt;
    if (!bytes) {
        BadReply(route, "its replay is not base64 text");
        replay.reached = false;
        return replay;
    }
    replay.bytes = *bytes;
    return replay;
}

void BoardClient::Work() {
    httplib::Client http(options_.url);
    const auto timeout = options_.timeout;
    http.set_connection_timeout(timeout);
    http.set_read_timeout(timeout);
    http.set_write_timeout(timeout);
    http.set_keep_alive(true);
    // A kept connection's next request would otherwise wait for the board's delayed ACK.
    http.set_tcp_nodelay(true);
    http.enable_server_certificate_verification(true);
    auto retryDelay = options_.firstRetry;
    auto nextTry = Clock::now();
    std::unique_lock lock(mutex_);
    http_ = &http;
    while (!stopping_) {
        const auto due = [&] { return outboxChanged_ && Clock::now() >= nextTry; };
        wake_.wait_until(lock, outboxChanged_ ? nextTry : Clock::now() + std::chrono::hours(1),
                         [&] { return stopping_ || !fetches_.empty() || due(); });
        if (stopping_) break;
        auto fetches = std::move(fetches_);
        fetches_.clear();
        const bool send = due();
        lock.unlock();
        for (const Fetch& fetch : fetches) RunFetch(http, fetch);
        const bool sent = !send || SendOutbox(http);
        lock.lock();
        if (!send) continue;
        if (sent) {
            retryDelay = options_.firstRetry;
            if (outbox_.Count() == 0) outboxChanged_ = false;
        } else {
            nextTry = Clock::now() + retryDelay;
            retryDelay = std::min(retryDelay * 2, options_.longestRetry);
        }
    }
    http_ = nullptr;
}

bool BoardClient::HaveCredentials() {
    if (credentials_ && credentials_->url == options_.url) return true;
    credentials_ = BoardCredentials::Load(BoardCredentials::InDirectory(options_.dataDirectory));
    if (credentials_ && credentials_->url == options_.url && IsToken(credentials_->id) && IsToken(credentials_->token))
        return true;
    credentials_.reset();
    return false;
}

bool BoardClient::EnsurePlayer(httplib::Client& http) {
    if (HaveCredentials()) return true;
    const std::string name = [&] {
        std::lock_guard lock(mutex_);
        return options_.playerName;
    }();
    const Reply reply = Exchange(http, "POST", "/v1/players", {}, json{{"name", name}}.dump());
    Report(reply.reached && reply.status < 500);
    if (!reply.reached) return false;
    if (reply.status != 201) {
        Log::Warning("the board refused to register this player (" + ErrorCode(reply) + ")");
        return false;
    }
    const json body = JsonText::Parse(reply.body);
    const auto id = body.is_object() ? TextField(body, "id", 128) : std::nullopt;
    const auto token = body.is_object() ? TextField(body, "token", 128) : std::nullopt;
    if (!id || !token || !IsToken(*id) || !IsToken(*token)) {
        BadReply("/v1/players", "it lacks a valid id and token");
        return false;
    }
    credentials_ = BoardCredentials{options_.url, *id, *token};
    credentials_->Save(BoardCredentials::InDirectory(options_.dataDirectory));
    Log::Info("registered on the board as player " + credentials_->id);
    return true;
}

bool BoardClient::SendOutbox(httplib::Client& http) {
    // Each pass sends what waited when it began; a score the board keeps failing on is tried
    // again in the next pass without holding back the ones behind it.
    const std::vector<BoardOutbox::Item> waiting = outbox_.Waiting(kMaxRows);
    if (waiting.empty()) return true;
    if (!EnsurePlayer(http)) return false;
    bool all = true;
    for (const BoardOutbox::Item& item : waiting) {
        const Sent sent = SendOne(http, item);
        if (sent == Sent::Stop) return false;
        if (sent == Sent::Skipped) all = false;
    }
    return all && outbox_.Count() == 0;
}

BoardClient::Sent BoardClient::SendOne(httplib::Client& http, const BoardOutbox::Item& item) {
    for (int attempt = 1;; ++attempt) {
        const std::string name = [&] {
            std::lock_guard lock(mutex_);
            return stopping_ ? std::string() : options_.playerName;
        }();
        if (name.empty()) return Sent::Stop;
        // A score whose replay has not come yet waits for it a little; an old one goes without.
        const long long age = static_cast<long long>(std::time(nullptr)) - item.created;
        if (item.replay.empty() && age >= 0 && age < options_.replayWait.count()) return Sent::Skipped;
        const auto [path, body] = SubmissionOf(item, name);
        const long long timestamp = static_cast<long long>(std::time(nullptr)) + clockOffset_.load();
        const std::string nonce = BoardSignature::RandomHex(16);
        const httplib::Headers headers{
            {BoardSignature::PlayerHeader, credentials_->id},
            {BoardSignature::TimestampHeader, std::to_string(timestamp)},
            {BoardSignature::NonceHeader, nonce},
            {BoardSignature::SignatureHeader,
             BoardSignature::Sign(credentials_->token,
                                  BoardSignature::SignedText("POST", path, timestamp, nonce, body))}};
        const Reply reply = Exchange(http, "POST", path, headers, body);
        Report(reply.reached && reply.status < 500);
        if (!reply.reached) return Sent::Stop;
        if (reply.status == 200 || reply.status == 202) {
            outbox_.Remove(item.submission);
            return Sent::Accepted;
        }
        const std::string code = ErrorCode(reply);
        if (code == "stale_timestamp" && attempt == 1 && LearnBoardTime(reply.boardTime, reply.body)) continue;
        if (RefusedForGood(code)) {
            // The board will never take this one; keeping it would block every later score.
            Log::Warning("the board refused a score of " + std::to_string(item.score) + " for good (" + code +
                         "); dropped");
            outbox_.Remove(item.submission);
            return Sent::Dropped;
        }
        if (code == "bad_signature" || code == "unknown_player") {
            Log::Warning("the board no longer knows this player (" + code + "); registering again");
            credentials_.reset();
            std::error_code ignored;
            std::filesystem::remove(BoardCredentials::InDirectory(options_.dataDirectory), ignored);
            return Sent::Stop;
        }
        Log::Warning("the board did not take a score yet (" + code + "); retrying later");
        // The board asks everyone to wait, or is down: nothing else would fare better now.
        if (reply.status == 429 || reply.status == 503 || code == "stale_timestamp") return Sent::Stop;
        return Sent::Skipped;
    }
}

std::pair<std::string, std::string> BoardClient::SubmissionOf(const BoardOutbox::Item& item,
                                                              const std::string& name) const {
    json body{{"submission", item.submission}, {"score", item.score}, {"seconds", item.seconds}, {"name", name}};
    if (item.replay.empty()) return {"/v1/boards/" + options_.board + "/scores", body.dump()};
    body["replay"] = Base64::Encode(item.replay);
    return {"/v1/boards/" + options_.board + "/replays", body.dump()};
}

bool BoardClient::LearnBoardTime(const std::string& header, const std::string& body) {
    std::optional<long long> boardTime;
    if (!header.empty() && header.size() <= 12 && header.find_first_not_of("0123456789") == std::string::npos) {
        boardTime = std::stoll(header);
    } else if (const json parsed = JsonText::Parse(body); parsed.is_object()) {
        boardTime = IntegerField(parsed, "server_time", 0, 99'999'999'999LL);
    }
    // Before 2001 or after 5138: not a clock anyone runs.
    if (!boardTime || *boardTime < 1'000'000'000LL || *boardTime > 99'999'999'999LL) return false;
    const long long offset = *boardTime - static_cast<long long>(std::time(nullptr));
    if (offset == clockOffset_.load()) return false;
    clockOffset_.store(offset);
    if (!clockNoted_) {
        clockNoted_ = true;
        Log::Warning("this computer's clock is " + std::to_string(-offset) +
                     " s off the board's; submissions are signed with the board's time");
    }
    return true;
}

void BoardClient::Report(bool reachable) {
    lastReached_ = reachable;
    auto frame = frame_;
    options_.queue->Post([frame, reachable] {
        if (frame->client) frame->reachable = reachable;
    });
}

void BoardClient::BadReply(const std::string& route, const std::string& what) {
    Log::Warning("the board's reply to " + route + " is not valid (" + what + "); the board is treated as unreachable");
    Report(false);
}

void BoardClient::Deliver(std::function<void(BoardClient&)> delivery) {
    options_.queue->Post([frame = frame_, delivery = std::move(delivery)] {
        if (frame->client) delivery(*frame->client);
    });
}

}  // namespace platform
