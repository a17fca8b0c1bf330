#include "platform/services/BoardClient.h"

#include <httplib.h>

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/BoardSignature.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

std::string ErrorCode(const httplib::Result& result) {
    const auto body = nlohmann::json::parse(result->body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
    return "http_" + std::to_string(result->status);
}

std::vector<BoardRow> RowsOf(const nlohmann::json& entries, const std::string& self) {
    std::vector<BoardRow> rows;
    if (!entries.is_array()) return rows;
    for (const auto& entry : entries) {
        if (!entry.is_object()) continue;
        BoardRow row;
        row.rank = entry.value("rank", 0LL);
        row.name = entry.value("name", std::string());
        row.score = entry.value("score", 0LL);
        row.self = !self.empty() && entry.value("player", std::string()) == self;
        rows.push_back(std::move(row));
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

BoardClient::BoardClient(BoardClientOptions options) : options_(std::move(options)),
    outbox_(BoardOutbox::InDirectory(options_.dataDirectory)) {
    if (!ValidUrl(options_.url)) Log::Error("board URL is not http(s)://host[:port]; scores wait in the outbox");
    if (!ValidBoard(options_.board)) Log::Error("board name '" + options_.board + "' is not valid; scores wait in the outbox");
    options_.playerName = BoardName(options_.playerName);
    if (ValidUrl(options_.url) && ValidBoard(options_.board)) worker_ = std::thread([this] { Work(); });
}

BoardClient::~BoardClient() {
    frame_->alive = false;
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

void BoardClient::Submit(long long score, double runSeconds) {
    outbox_.Add(score, runSeconds);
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
    std::lock_guard lock(mutex_);
    fetches_.push_back([this, n, callback = std::move(callback)](httplib::Client& http) {
        BoardTop top;
        const auto result = http.Get(("/v1/boards/" + options_.board + "/top?n=" + std::to_string(n)).c_str());
        Report(static_cast<bool>(result));
        if (result && result->status == 200) {
            const auto body = nlohmann::json::parse(result->body, nullptr, false);
            top.reached = body.is_object();
            if (top.reached) {
                top.season = body.value("season", std::string());
                top.rows = RowsOf(body.value("entries", nlohmann::json::array()), credentials_ ? credentials_->id : "");
            }
        }
        Deliver([callback, top] { callback(top); });
    });
    wake_.notify_all();
}

void BoardClient::FetchRank(std::function<void(const BoardRank&)> callback) {
    std::lock_guard lock(mutex_);
    fetches_.push_back([this, callback = std::move(callback)](httplib::Client& http) {
        BoardRank rank;
        if (EnsurePlayer(http)) {
            const std::string path = "/v1/boards/" + options_.board + "/players/" + credentials_->id + "?around=2";
            const auto result = http.Get(path.c_str());
            Report(static_cast<bool>(result));
            if (result && result->status == 404) rank.reached = true;
            if (result && result->status == 200) {
                const auto body = nlohmann::json::parse(result->body, nullptr, false);
                rank.reached = rank.ranked = body.is_object();
                if (rank.ranked) {
                    rank.rank = body.value("rank", 0LL);
                    rank.score = body.value("score", 0LL);
                    rank.neighbours = RowsOf(body.value("neighbours", nlohmann::json::array()), credentials_->id);
                }
            }
        }
        Deliver([callback, rank] { callback(rank); });
    });
    wake_.notify_all();
}

void BoardClient::FetchTopPage(const std::string& season, int start, int n, std::function<void(const BoardTop&)> callback) {
    std::lock_guard lock(mutex_);
    fetches_.push_back([this, season, start, n, callback = std::move(callback)](httplib::Client& http) {
        BoardTop top;
        std::string path = "/v1/boards/" + options_.board + "/top?n=" + std::to_string(n) + "&start=" + std::to_string(start);
        if (!season.empty()) path += "&season=" + season;
        const auto result = http.Get(path.c_str());
        Report(static_cast<bool>(result));
        if (result && result->status == 200) {
            const auto body = nlohmann::json::parse(result->body, nullptr, false);
            top.reached = body.is_object();
            if (top.reached) {
                top.season = body.value("season", std::string());
                top.rows = RowsOf(body.value("entries", nlohmann::json::array()), credentials_ ? credentials_->id : "");
            }
        }
        Deliver([callback, top] { callback(top); });
    });
    wake_.notify_all();
}

void BoardClient::FetchRankIn(const std::string& season, int around, std::function<void(const BoardRank&)> callback) {
    std::lock_guard lock(mutex_);
    fetches_.push_back([this, season, around, callback = std::move(callback)](httplib::Client& http) {
        BoardRank rank;
        if (EnsurePlayer(http)) {
            std::string path = "/v1/boards/" + options_.board + "/players/" + credentials_->id + "?around=" + std::to_string(around);
            if (!season.empty()) path += "&season=" + season;
            const auto result = http.Get(path.c_str());
            Report(static_cast<bool>(result));
            if (result && result->status == 404) rank.reached = true;
            if (result && result->status == 200) {
                const auto body = nlohmann::json::parse(result->body, nullptr, false);
                rank.reached = rank.ranked = body.is_object();
                if (rank.ranked) {
                    rank.rank = body.value("rank", 0LL);
                    rank.score = body.value("score", 0LL);
                    rank.neighbours = RowsOf(body.value("neighbours", nlohmann::json::array()), credentials_->id);
                }
            }
        }
        Deliver([callback, rank] { callback(rank); });
    });
    wake_.notify_all();
}

void BoardClient::DeleteOnlineData(std::function<void(bool)> callback) {
    std::lock_guard lock(mutex_);
    fetches_.push_back([this, callback = std::move(callback)](httplib::Client& http) {
        const auto file = BoardCredentials::InDirectory(options_.dataDirectory);
        if (!credentials_) credentials_ = BoardCredentials::Load(file);
        bool deleted = !credentials_;  // never registered: there is nothing on the board
        if (credentials_) {
            const std::string path = "/v1/players/" + credentials_->id;
            const long long timestamp = static_cast<long long>(std::time(nullptr));
            const std::string nonce = BoardSignature::RandomHex(16);
            const httplib::Headers headers{
                {BoardSignature::PlayerHeader, credentials_->id},
                {BoardSignature::TimestampHeader, std::to_string(timestamp)},
                {BoardSignature::NonceHeader, nonce},
                {BoardSignature::SignatureHeader,
                 BoardSignature::Sign(credentials_->token, BoardSignature::SignedText("DELETE", path, timestamp, nonce, ""))}};
            const auto result = http.Delete(path.c_str(), headers);
            Report(static_cast<bool>(result));
            // A player the board no longer knows has nothing left there either.
            deleted = result && (result->status == 200 || ErrorCode(result) == "unknown_player");
            if (result && !deleted) Log::Warning("the board did not delete this player's data (" + ErrorCode(result) + ")");
        }
        if (deleted) {
            credentials_.reset();
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
            while (auto item = outbox_.Oldest()) outbox_.Remove(item->submission);
            Log::Info("this player's online data is deleted");
        }
        Deliver([callback, deleted] { callback(deleted); });
    });
    wake_.notify_all();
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
        for (auto& fetch : fetches) fetch(http);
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

bool BoardClient::EnsurePlayer(httplib::Client& http) {
    if (credentials_ && credentials_->url == options_.url) return true;
    const auto file = BoardCredentials::InDirectory(options_.dataDirectory);
    credentials_ = BoardCredentials::Load(file);
    if (credentials_ && credentials_->url == options_.url) return true;
    credentials_.reset();
    const std::string name = [&] {
        std::lock_guard lock(mutex_);
        return options_.playerName;
    }();
    const auto result = http.Post("/v1/players", nlohmann::json{{"name", name}}.dump(), "application/json");
    Report(static_cast<bool>(result));
    if (!result) return false;
    const auto body = nlohmann::json::parse(result->body, nullptr, false);
    if (result->status != 201 || !body.is_object() || !body.contains("id") || !body.contains("token")) {
        Log::Warning("the board refused to register this player (" + ErrorCode(result) + ")");
        return false;
    }
    credentials_ = BoardCredentials{options_.url, body["id"].get<std::string>(), body["token"].get<std::string>()};
    credentials_->Save(file);
    Log::Info("registered on the board as player " + credentials_->id);
    return true;
}

bool BoardClient::SendOutbox(httplib::Client& http) {
    if (!EnsurePlayer(http)) return false;
    const std::string path = "/v1/boards/" + options_.board + "/scores";
    while (auto item = outbox_.Oldest()) {
        const std::string name = [&] {
            std::lock_guard lock(mutex_);
            return stopping_ ? std::string() : options_.playerName;
        }();
        if (name.empty()) return false;
        const std::string body =
            nlohmann::json{{"submission", item->submission}, {"score", item->score}, {"seconds", item->seconds}, {"name", name}}.dump();
        const long long timestamp = static_cast<long long>(std::time(nullptr));
        const std::string nonce = BoardSignature::RandomHex(16);
        const httplib::Headers headers{
            {BoardSignature::PlayerHeader, credentials_->id},
            {BoardSignature::TimestampHeader, std::to_string(timestamp)},
            {BoardSignature::NonceHeader, nonce},
            {BoardSignature::SignatureHeader,
             BoardSignature::Sign(credentials_->token, BoardSignature::SignedText("POST", path, timestamp, nonce, body))}};
        const auto result = http.Post(path.c_str(), headers, body, "application/json");
        Report(static_cast<bool>(result));
        if (!result) return false;
        const int status = result->status;
        if (status == 200) {
            outbox_.Remove(item->submission);
            continue;
        }
        const std::string code = ErrorCode(result);
        if (status == 400 || status == 413 || status == 422) {
            // The board will never take this one; keeping it would block every later score.
            Log::Warning("the board refused a score of " + std::to_string(item->score) + " for good (" + code + "); dropped");
            outbox_.Remove(item->submission);
            continue;
        }
        if (code == "bad_signature" || code == "unknown_player") {
            Log::Warning("the board no longer knows this player (" + code + "); registering again");
            credentials_.reset();
            std::error_code ignored;
            std::filesystem::remove(BoardCredentials::InDirectory(options_.dataDirectory), ignored);
        } else {
            Log::Warning("the board did not take a score yet (" + code + "); retrying later");
        }
        return false;
    }
    return true;
}

void BoardClient::Report(bool reachable) {
    Deliver([frame = frame_, reachable] { frame->reachable = reachable; });
}

void BoardClient::Deliver(std::function<void()> delivery) {
    options_.queue->Post([frame = frame_, delivery = std::move(delivery)] {
        if (frame->alive) delivery();
    });
}

}  // namespace platform
