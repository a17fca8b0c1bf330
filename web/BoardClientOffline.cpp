// The board client of the browser build, for now without the network: the page has no thread for
// the desktop client's worker, and that client's requests wait on answers. Scores are kept in the
// outbox as on the desktop (they stay with the player's data in the browser's storage), and every
// fetch answers "not reached", which the leaderboard screen shows as an unreachable board.
#include "platform/services/BoardClient.h"

#include "platform/core/Log.h"

namespace platform {

BoardClient::BoardClient(BoardClientOptions options)
    : options_(std::move(options)), outbox_(BoardOutbox::InDirectory(options_.dataDirectory)) {
    frame_->client = this;
    options_.playerName = BoardName(options_.playerName);
    Log::Warning("The online board cannot be reached from the browser build; scores wait in the outbox");
}

BoardClient::~BoardClient() { frame_->client = nullptr; }

namespace {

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
}

// The replay waits with its score in the outbox, as on the desktop.
void BoardClient::AttachReplay(long long score, std::string replay) { outbox_.AttachReplay(score, replay); }

void BoardClient::FetchReplay(const std::string&, const std::string&,
                              std::function<void(const BoardReplay&)> callback) {
    Deliver([callback = std::move(callback)](BoardClient&) {
        if (callback) callback(BoardReplay{});
    });
}

void BoardClient::OutboxChanged() {}

void BoardClient::SetPlayerName(const std::string& name) { options_.playerName = BoardName(name); }

void BoardClient::FetchTop(int, std::function<void(const BoardTop&)> callback) {
    Deliver([callback = std::move(callback)](BoardClient&) {
        if (callback) callback(BoardTop{});
    });
}

void BoardClient::FetchRank(std::function<void(const BoardRank&)> callback) {
    Deliver([callback = std::move(callback)](BoardClient&) {
        if (callback) callback(BoardRank{});
    });
}

void BoardClient::FetchTopPage(const std::string&, int, int, std::function<void(const BoardTop&)> callback) {
    FetchTop(0, std::move(callback));
}

void BoardClient::FetchRankIn(const std::string&, int, std::function<void(const BoardRank&)> callback) {
    FetchRank(std::move(callback));
}

// Nothing can be deleted on a board that is not reached: the answer is false, and nothing here
// is deleted either.
void BoardClient::DeleteOnlineData(std::function<void(bool)> callback) {
    Deliver([callback = std::move(callback)](BoardClient&) {
        if (callback) callback(false);
    });
}

void BoardClient::Deliver(std::function<void(BoardClient&)> delivery) {
    options_.queue->Post([frame = frame_, delivery = std::move(delivery)] {
        if (frame->client) delivery(*frame->client);
    });
}

}  // namespace platform
