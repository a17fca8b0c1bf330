// The board client of the browser build: the same requests, signatures, outbox and retries as
// the desktop's client, sent with the browser's fetch instead of a worker thread. Every answer
// arrives on the page's only thread between two frames and reaches the game through the post
// queue, as the desktop worker's do.
#include "platform/services/BoardClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/BoardSignature.h"

// The desktop client's methods take its HTTP connection; in the browser there is none, and this
// empty stand-in fills the parameter (the browser build has no other httplib::Client).
namespace httplib {
class Client {};
}  // namespace httplib

namespace platform {
namespace {

httplib::Client& NoConnection() {
    static httplib::Client none;
    return none;
}

using Headers = std::vector<std::pair<std::string, std::string>>;
using Answer = std::function<void(int status, const std::string& body)>;

/// What a client's requests in flight need once the client may be gone.
struct WebState {
    BoardClient* client = nullptr;  ///< null once the client is destroyed
    bool sending = false;           ///< the outbox is being sent now
    std::chrono::milliseconds retryDelay{0};
};

std::unordered_map<const BoardClient*, std::shared_ptr<WebState>>& States() {
    static std::unordered_map<const BoardClient*, std::shared_ptr<WebState>> states;
    return states;
}

/// One request in flight: what fetch reads from while it runs, and whom to tell.
struct Pending {
    std::string method;
    std::string body;
    std::vector<std::string> headerTexts;
    std::vector<const char*> headers;
    Answer answer;
};

void Finished(emscripten_fetch_t* fetch) {
    auto* pending = static_cast<Pending*>(fetch->userData);
    // Status 0: the board could not be reached (or CORS refused the page's origin).
    const int status = fetch->status;
    const std::string body = fetch->data != nullptr ? std::string(fetch->data, static_cast<std::size_t>(fetch->numBytes)) : "";
    emscripten_fetch_close(fetch);
    Answer answer = std::move(pending->answer);
    delete pending;
    answer(status, body);
}

void Send(const std::string& method, const std::string& url, const Headers& headers, const std::string& body,
          std::chrono::milliseconds timeout, Answer answer) {
    auto* pending = new Pending{method, body, {}, {}, std::move(answer)};
    for (const auto& [name, value] : headers) {
        pending->headerTexts.push_back(name);
        pending->headerTexts.push_back(value);
    }
    for (const std::string& text : pending->headerTexts) pending->headers.push_back(text.c_str());
    pending->headers.push_back(nullptr);
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strncpy(attributes.requestMethod, pending->method.c_str(), sizeof(attributes.requestMethod) - 1);
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.requestHeaders = pending->headers.data();
    attributes.requestData = pending->body.empty() ? nullptr : pending->body.data();
    attributes.requestDataSize = pending->body.size();
    attributes.timeoutMSecs = static_cast<unsigned long>(timeout.count());
    attributes.userData = pending;
    attributes.onsuccess = &Finished;
    attributes.onerror = &Finished;
    emscripten_fetch(&attributes, url.c_str());
}

std::string ErrorCode(int status, const std::string& text) {
    const auto body = nlohmann::json::parse(text, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
    return "http_" + std::to_string(status);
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

std::string WithoutSlash(std::string url) {
    if (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

/// The steps of the client that run from fetch's answers; each checks the client still exists.
class Exchange {
public:
    static void Request(const std::shared_ptr<WebState>& state, const BoardClientOptions& options,
                        const std::string& method, const std::string& path, const Headers& headers,
                        const std::string& body, std::function<void(BoardClient&, int, const std::string&)> then) {
        Send(method, WithoutSlash(options.url) + path, headers, body, options.timeout,
             [state, then = std::move(then)](int status, const std::string& text) {
                 if (state->client != nullptr) then(*state->client, status, text);
             });
    }
};

}  // namespace

BoardClient::BoardClient(BoardClientOptions options) : options_(std::move(options)),
    outbox_(BoardOutbox::InDirectory(options_.dataDirectory)) {
    if (!ValidUrl(options_.url)) Log::Error("board URL is not http(s)://host[:port]; scores wait in the outbox");
    if (!ValidBoard(options_.board)) Log::Error("board name '" + options_.board + "' is not valid; scores wait in the outbox");
    options_.playerName = BoardName(options_.playerName);
    auto state = std::make_shared<WebState>();
    state->client = this;
    state->retryDelay = options_.firstRetry;
    States()[this] = state;
    stopping_ = !(ValidUrl(options_.url) && ValidBoard(options_.board));
    if (!stopping_) Work();
}

BoardClient::~BoardClient() {
    frame_->alive = false;
    if (auto found = States().find(this); found != States().end()) {
        found->second->client = nullptr;
        States().erase(found);
    }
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
    outboxChanged_ = true;
    if (!stopping_) Work();
}

void BoardClient::SetPlayerName(const std::string& name) { options_.playerName = BoardName(name); }

void BoardClient::FetchTop(int n, std::function<void(const BoardTop&)> callback) {
    if (stopping_) {
        Deliver([callback] { callback(BoardTop{}); });
        return;
    }
    const std::string path = "/v1/boards/" + options_.board + "/top?n=" + std::to_string(n);
    Exchange::Request(States()[this], options_, "GET", path, {}, "",
                      [callback](BoardClient& client, int status, const std::string& text) {
                          BoardTop top;
                          client.Report(status != 0);
                          if (status == 200) {
                              const auto body = nlohmann::json::parse(text, nullptr, false);
                              top.reached = body.is_object();
                              if (top.reached) {
                                  top.season = body.value("season", std::string());
                                  top.rows = RowsOf(body.value("entries", nlohmann::json::array()),
                                                    client.credentials_ ? client.credentials_->id : "");
                              }
                          }
                          client.Deliver([callback, top] { callback(top); });
                      });
}

void BoardClient::FetchRank(std::function<void(const BoardRank&)> callback) {
    if (stopping_) {
        Deliver([callback] { callback(BoardRank{}); });
        return;
    }
    // The player's registration comes first; EnsurePlayer's answer goes on through fetches_.
    fetches_.push_back([this, callback](httplib::Client&) {
        if (!credentials_) {
            Deliver([callback] { callback(BoardRank{}); });
            return;
        }
        const std::string path = "/v1/boards/" + options_.board + "/players/" + credentials_->id + "?around=2";
        Exchange::Request(States()[this], options_, "GET", path, {}, "",
                          [callback](BoardClient& client, int status, const std::string& text) {
                              BoardRank rank;
                              client.Report(status != 0);
                              if (status == 404) rank.reached = true;
                              if (status == 200) {
                                  const auto body = nlohmann::json::parse(text, nullptr, false);
                                  rank.reached = rank.ranked = body.is_object();
                                  if (rank.ranked) {
                                      rank.rank = body.value("rank", 0LL);
                                      rank.score = body.value("score", 0LL);
                                      rank.neighbours = RowsOf(body.value("neighbours", nlohmann::json::array()),
                                                               client.credentials_->id);
                                  }
                              }
                              client.Deliver([callback, rank] { callback(rank); });
                          });
    });
    Work();
}

// The browser's form of the worker: registers when needed, then runs the waiting fetches and
// sends the outbox. Called again by every answer and by the retry timer; does nothing while a
// registration or a send is under way.
void BoardClient::Work() {
    std::shared_ptr<WebState> state = States()[this];
    if (state->sending || stopping_) return;
    if (fetches_.empty() && !outboxChanged_) return;
    state->sending = true;
    if (credentials_ && credentials_->url == options_.url) {
        state->sending = false;
        auto fetches = std::move(fetches_);
        fetches_.clear();
        for (auto& fetch : fetches) fetch(NoConnection());
        if (outboxChanged_) {
            state->sending = true;
            SendOutbox(NoConnection());
        }
        return;
    }
    const auto file = BoardCredentials::InDirectory(options_.dataDirectory);
    credentials_ = BoardCredentials::Load(file);
    if (credentials_ && credentials_->url == options_.url) {
        state->sending = false;
        Work();
        return;
    }
    credentials_.reset();
    Exchange::Request(state, options_, "POST", "/v1/players", {{"Content-Type", "application/json"}},
                      nlohmann::json{{"name", options_.playerName}}.dump(),
                      [state, file](BoardClient& client, int status, const std::string& text) {
                          state->sending = false;
                          client.Report(status != 0);
                          const auto body = nlohmann::json::parse(text, nullptr, false);
                          if (status != 201 || !body.is_object() || !body.contains("id") || !body.contains("token")) {
                              if (status != 0) Log::Warning("the board refused to register this player (" + ErrorCode(status, text) + ")");
                              // Fetches waiting on the registration are answered: not reached.
                              auto fetches = std::move(client.fetches_);
                              client.fetches_.clear();
                              for (auto& fetch : fetches) fetch(NoConnection());
                              client.EnsurePlayer(NoConnection());
                              return;
                          }
                          client.credentials_ = BoardCredentials{client.options_.url, body["id"].get<std::string>(),
                                                                 body["token"].get<std::string>()};
                          client.credentials_->Save(file);
                          Log::Info("registered on the board as player " + client.credentials_->id);
                          client.Work();
                      });
}

// In the browser: schedules the next try of the outbox after the current back-off, doubling it.
bool BoardClient::EnsurePlayer(httplib::Client&) {
    std::shared_ptr<WebState> state = States()[this];
    if (!outboxChanged_) return false;
    const auto delay = state->retryDelay;
    state->retryDelay = std::min(state->retryDelay * 2, options_.longestRetry);
    auto* held = new std::shared_ptr<WebState>(state);
    emscripten_async_call(
        [](void* argument) {
            std::unique_ptr<std::shared_ptr<WebState>> state(static_cast<std::shared_ptr<WebState>*>(argument));
            if ((*state)->client != nullptr) (*state)->client->Work();
        },
        held, static_cast<int>(delay.count()));
    return false;
}

// Sends the oldest waiting score; its answer sends the next, until the outbox is empty or the
// board fails (then a retry is scheduled).
bool BoardClient::SendOutbox(httplib::Client&) {
    std::shared_ptr<WebState> state = States()[this];
    const std::optional<BoardOutbox::Item> item = outbox_.Oldest();
    if (!item || !credentials_) {
        state->sending = false;
        if (!item) {
            outboxChanged_ = false;
            state->retryDelay = options_.firstRetry;
        }
        return true;
    }
    const std::string path = "/v1/boards/" + options_.board + "/scores";
    const std::string body =
        nlohmann::json{{"submission", item->submission}, {"score", item->score}, {"seconds", item->seconds}, {"name", options_.playerName}}.dump();
    const long long timestamp = static_cast<long long>(std::time(nullptr));
    const std::string nonce = BoardSignature::RandomHex(16);
    const Headers headers{
        {"Content-Type", "application/json"},
        {BoardSignature::PlayerHeader, credentials_->id},
        {BoardSignature::TimestampHeader, std::to_string(timestamp)},
        {BoardSignature::NonceHeader, nonce},
        {BoardSignature::SignatureHeader,
         BoardSignature::Sign(credentials_->token, BoardSignature::SignedText("POST", path, timestamp, nonce, body))}};
    const std::string submission = item->submission;
    const long long score = item->score;
    Exchange::Request(state, options_, "POST", path, headers, body,
                      [state, submission, score](BoardClient& client, int status, const std::string& text) {
                          client.Report(status != 0);
                          const std::string code = ErrorCode(status, text);
                          if (status == 200 || status == 400 || status == 413 || status == 422) {
                              // A refused one would never be taken; keeping it would block every later score.
                              if (status != 200) {
                                  Log::Warning("the board refused a score of " + std::to_string(score) + " for good (" + code + "); dropped");
                              }
                              client.outbox_.Remove(submission);
                              state->retryDelay = client.options_.firstRetry;
                              client.SendOutbox(NoConnection());
                              return;
                          }
                          state->sending = false;
                          if (code == "bad_signature" || code == "unknown_player") {
                              Log::Warning("the board no longer knows this player (" + code + "); registering again");
                              client.credentials_.reset();
                              std::error_code ignored;
                              std::filesystem::remove(BoardCredentials::InDirectory(client.options_.dataDirectory), ignored);
                          } else if (status != 0) {
                              Log::Warning("the board did not take a score yet (" + code + "); retrying later");
                          }
                          client.EnsurePlayer(NoConnection());
                      });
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
