// The board client's part that every build shares: the checks of its settings, the fetches kept
// on the frame thread under their numbers, the answers delivered through the post queue and the
// retry pacing. How requests reach the board is the build's own: BoardClientWorker.cpp on the
// desktop, web/BoardClientFetch.cpp in the browser.
#include "platform/services/BoardClient.h"

#include "platform/core/Log.h"

#include "platform/services/BoardSession.h"
#include "platform/services/BoardTransport.h"

namespace platform {
namespace {

// The ranges are compared directly, so the answer does not depend on the locale, and a negative
// char, as in UTF-8 text, is simply refused; std::isalnum has undefined behaviour for one.
bool IsAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A host name (letters, digits, '.', '-', starting and ending alphanumeric) or [IPv6].
bool ValidHost(const std::string& host) {
    // Size 3 leaves at least one character between the brackets. In "[::1]" the search from index
    // 1 first meets a character outside the set at index 4, the closing bracket, so the host
    // passes; an earlier stop refuses it.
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

// Takes off the scheme, then one trailing slash, then the port, and leaves the rest to ValidHost.
// A path, a query or a user name needs no check of its own: its '/', '?' or '@' fails in ValidHost
// or in the port's digits test.
bool BoardClient::ValidUrl(const std::string& url) {
    if (url.size() > 256) return false;
    std::string rest;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0) rest = url.substr(8);
    else return false;
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    const std::size_t closing = rest.find(']');
    // Starting at the ']' keeps the colons inside an IPv6 address from being taken for the port's:
    // in "[::1]:8080" closing is 4, colon is 5, the port "8080" and the host "[::1]".
    const std::size_t colon = rest.find(':', closing == std::string::npos ? 0 : closing);
    if (colon == std::string::npos) return ValidHost(rest);
    const std::string port = rest.substr(colon + 1);
    // At most five digits reach std::stoi, so it cannot throw; "99999" still converts and is
    // refused by the range test.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const int number = std::stoi(port);
    return number >= 1 && number <= 65535 && ValidHost(rest.substr(0, colon));
}

// The name is cut to 24 characters first and trimmed afterwards, so the result can be shorter.
// "Zoé" in UTF-8 ends in the bytes C3 A9: C3 becomes '_', A9 is skipped, and "Zo_" comes out.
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
    // The score is stored before the sender is told, so that a pass woken by OutboxChanged finds
    // it.
    outbox_.Put(item);
    OutboxChanged();
}

void BoardClient::AttachReplay(long long score, const std::string& replay) {
    // False covers both a score that is not found and a write that failed; either way the replay
    // is not kept for another try.
    if (!outbox_.AttachReplay(score, replay)) {
        Log::Info("no waiting score of " + std::to_string(score) + " for the run's replay; it stays local");
        return;
    }
    OutboxChanged();
}

void BoardClient::FetchReplay(const std::string& player, const std::string& season,
                              std::function<void(const BoardReplay&)> callback) {
    // One counter numbers the fetches of every kind. The callback is filed before the fetch is
    // queued, so the answer finds it in place however soon it comes.
    const std::uint64_t id = nextFetch_++;
    replayCallbacks_.emplace(id, std::move(callback));
    Queue(Fetch{Fetch::Kind::Replay, id, 0, season, 0, player});
}

void BoardClient::SetPlayerName(const std::string& name) {
    // The session asks for the name through the function StartSession gives it, on the desktop
    // from the worker thread, so the string is changed only under the lock.
    std::lock_guard lock(mutex_);
    options_.playerName = BoardName(name);
}

// There is no session when TakeOptions refused the settings; the offset is then 0.
long long BoardClient::ClockOffsetSeconds() const { return session_ ? session_->ClockOffsetSeconds() : 0; }

void BoardClient::FetchTop(int n, std::function<void(const BoardTop&)> callback) {
    FetchTopPage("", 0, n, std::move(callback));
}

void BoardClient::FetchRank(std::function<void(const BoardRank&)> callback) { FetchRankIn("", 2, std::move(callback)); }

void BoardClient::FetchTopPage(const std::string& season, int start, int n,
                               std::function<void(const BoardTop&)> callback) {
    const std::uint64_t id = nextFetch_++;
    topCallbacks_.emplace(id, std::move(callback));
    Queue(Fetch{Fetch::Kind::Top, id, n, season, start});
}

void BoardClient::FetchRankIn(const std::string& season, int around, std::function<void(const BoardRank&)> callback) {
    const std::uint64_t id = nextFetch_++;
    rankCallbacks_.emplace(id, std::move(callback));
    Queue(Fetch{Fetch::Kind::Rank, id, around, season});
}

void BoardClient::DeleteOnlineData(std::function<void(bool)> callback) {
    const std::uint64_t id = nextFetch_++;
    deleteCallbacks_.emplace(id, std::move(callback));
    Queue(Fetch{Fetch::Kind::Delete, id, 0});
}

// Both checks are made before the result is formed, so that a wrong URL and a wrong board name are
// logged in the same run.
bool BoardClient::TakeOptions() {
    const bool validUrl = ValidUrl(options_.url);
    const bool validBoard = BoardSession::ValidBoard(options_.board);
    if (!validUrl) Log::Error("board URL is not http(s)://host[:port]; scores wait in the outbox");
    if (!validBoard) Log::Error("board name '" + options_.board + "' is not valid; scores wait in the outbox");
    options_.playerName = BoardName(options_.playerName);
    return validUrl && validBoard;
}

// transport_ must exist by now, as the session is handed a reference to it. With nextTry_ at the
// present and outboxChanged_ starting as true, scores left by an earlier run are due at once.
void BoardClient::StartSession() {
    retryDelay_ = options_.firstRetry;
    nextTry_ = Clock::now();
    const BoardSession::Options where{options_.url, options_.board, options_.dataDirectory, options_.replayWait};
    session_ = std::make_unique<BoardSession>(
        *transport_, where, outbox_,
        [this] {
            // mutex_ is not recursive, so nobody may hold it while calling into the session; Work
            // unlocks it first. Once the client is stopping the name comes back empty, which
            // BoardName never produces.
            std::lock_guard lock(mutex_);
            return stopping_ ? std::string() : options_.playerName;
        },
        [this](bool reachable) { Report(reachable); });
}

namespace {

// Hands answer to the callback kept under id, once; a callback already answered is not run.
template <typename Callbacks, typename Result>
void AnswerOnce(Callbacks& callbacks, std::uint64_t id, const Result& answer) {
    const auto found = callbacks.find(id);
    if (found == callbacks.end()) return;
    // The callback is moved out and its entry erased before it runs, so it may start another
    // fetch, and so change the map, without harm.
    const auto callback = std::move(found->second);
    callbacks.erase(found);
    if (callback) callback(answer);
}

}  // namespace

// Each branch posts the answer and then calls done, so done means the answer is on its way, not
// that the callback has run. The map named in a branch must be the one the matching Fetch method
// filed the callback in.
void BoardClient::RunFetch(const Fetch& fetch, std::function<void()> done) {
    // Only the number and the plain answer cross back; the callback never left the frame thread.
    const std::uint64_t id = fetch.id;
    if (fetch.kind == Fetch::Kind::Delete) {
        session_->DeleteOnline([this, id, done = std::move(done)](bool deleted) {
            Deliver([id, deleted](BoardClient& client) { AnswerOnce(client.deleteCallbacks_, id, deleted); });
            done();
        });
    } else if (fetch.kind == Fetch::Kind::Replay) {
        session_->Replay(fetch.player, fetch.season, [this, id, done = std::move(done)](BoardReplay replay) {
            Deliver([id, replay = std::move(replay)](BoardClient& client) {
                AnswerOnce(client.replayCallbacks_, id, replay);
            });
            done();
        });
    } else if (fetch.kind == Fetch::Kind::Top) {
        session_->Top(fetch.season, fetch.start, fetch.count, [this, id, done = std::move(done)](BoardTop top) {
            Deliver([id, top = std::move(top)](BoardClient& client) { AnswerOnce(client.topCallbacks_, id, top); });
            done();
        });
    } else {
        // Whatever is not one of the kinds above is run as a rank, so a new kind needs its own
        // branch before this one.
        session_->Rank(fetch.season, fetch.count, [this, id, done = std::move(done)](BoardRank rank) {
            Deliver([id, rank = std::move(rank)](BoardClient& client) { AnswerOnce(client.rankCallbacks_, id, rank); });
            done();
        });
    }
}

void BoardClient::PassFinished(bool sent) {
    if (sent) {
        retryDelay_ = options_.firstRetry;
        // Cleared only once nothing waits. Work holds mutex_ here, so a score stored after this
        // count sets the flag again through OutboxChanged and is not missed.
        if (outbox_.Count() == 0) outboxChanged_ = false;
    } else {
        // The current delay is used first and doubled afterwards: with the default options the
        // waits are 2, 4, 8, 16, 32, 64, 128 and 256 seconds, then 300 each time, until a pass
        // succeeds.
        nextTry_ = Clock::now() + retryDelay_;
        retryDelay_ = std::min<Clock::duration>(retryDelay_ * 2, options_.longestRetry);
    }
}

void BoardClient::Report(bool reachable) {
    // The closure shares ownership of the state, so the test of client stays valid after the
    // client is destroyed.
    auto frame = frame_;
    options_.queue->Post([frame, reachable] {
        if (frame->client) frame->reachable = reachable;
    });
}

void BoardClient::Deliver(std::function<void(BoardClient&)> delivery) {
    options_.queue->Post([frame = frame_, delivery = std::move(delivery)] {
        // The pointer is tested when the delivery runs, not when it is posted, since the client
        // may go in between.
        if (frame->client) delivery(*frame->client);
    });
}

}  // namespace platform
