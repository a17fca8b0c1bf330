/*
 * Holds the process's one online board client, together with the last top list and rank it
 * delivered. Start creates the client and Stop drops it; in between, scores and fetches are
 * forwarded to it, and answers are stored on their way to the caller. Without a client the
 * forwarding calls return quietly, and a fetch's callback is then never run.
 */
#include "game/services/OnlineBoard.h"

#include <utility>

#include "game/services/SocialSettings.h"
#include "platform/core/Log.h"

namespace vellix {

namespace {

/// What the process keeps of the online board.
struct Held {
    std::unique_ptr<platform::BoardClient> client;
    std::string playerName;  // the name the client was last given
    // Shared by FetchTop and FetchTopPage: whichever answer arrives last stays, so this may be a
    // later page or another season.
    std::optional<platform::BoardTop> lastTop;
    std::optional<platform::BoardRank> lastRank;
};

Held& State() {
    static Held held;
    return held;
}

}  // namespace

void OnlineBoard::Start(const std::filesystem::path& dataDirectory, platform::BoardClientOptions base) {
    // Stopping first means that an empty address leaves no client and no answers from the previous
    // board.
    Stop();
    // A board given by the caller (the command line) comes before the settings file's.
    const std::string url = base.url.empty() ? SocialSettings::BoardUrl() : base.url;
    if (url.empty()) return;
    Held& held = State();
    base.url = url;
    base.board = kBoardName;
    base.dataDirectory = dataDirectory;
    // The name goes to the client and into the record at once, so FollowPlayerName has the right
    // one to compare with.
    base.playerName = held.playerName = SocialSettings::PlayerName();
    held.client = std::make_unique<platform::BoardClient>(std::move(base));
    platform::Log::Info("Online board: " + url);
}

// The player name may stay behind, since Start overwrites it before creating the next client.
void OnlineBoard::Stop() {
    Held& held = State();
    held.client.reset();
    held.lastTop.reset();
    held.lastRank.reset();
}

platform::BoardClient* OnlineBoard::Client() { return State().client.get(); }

void OnlineBoard::Submit(long long score, double runSeconds) {
    if (platform::BoardClient* client = PrepareSubmission()) client->Submit(score, runSeconds);
}

// Brings the client's name up to date before handing it out, so a rename since the last score is
// noticed here. Null means there is no board.
platform::BoardClient* OnlineBoard::PrepareSubmission() {
    platform::BoardClient* client = Client();
    if (client) FollowPlayerName();
    return client;
}

void OnlineBoard::FetchTop(std::function<void(const platform::BoardTop&)> callback) {
    platform::BoardClient* client = Client();
    if (!client) return;
    client->FetchTop(kTopCount, [callback = std::move(callback)](const platform::BoardTop& top) {
        // Stored before the callback runs, so a callback that reads LastTop already sees this
        // answer.
        State().lastTop = top;
        if (callback) callback(top);
    });
}

void OnlineBoard::FetchRank(std::function<void(const platform::BoardRank&)> callback) {
    platform::BoardClient* client = Client();
    if (!client) return;
    client->FetchRank([callback = std::move(callback)](const platform::BoardRank& rank) {
        State().lastRank = rank;
        if (callback) callback(rank);
    });
}

void OnlineBoard::FetchTopPage(const std::string& season, int start,
                               std::function<void(const platform::BoardTop&)> callback) {
    platform::BoardClient* client = Client();
    if (!client) return;
    client->FetchTopPage(season, start, kTopCount, [callback = std::move(callback)](const platform::BoardTop& top) {
        State().lastTop = top;
        if (callback) callback(top);
    });
}

void OnlineBoard::FetchRankIn(const std::string& season, int around,
                              std::function<void(const platform::BoardRank&)> callback) {
    platform::BoardClient* client = Client();
    if (!client) return;
    client->FetchRankIn(season, around, [callback = std::move(callback)](const platform::BoardRank& rank) {
        State().lastRank = rank;
        if (callback) callback(rank);
    });
}

void OnlineBoard::FetchReplay(const std::string& player, const std::string& season,
                              std::function<void(const platform::BoardReplay&)> callback) {
    if (platform::BoardClient* client = Client()) client->FetchReplay(player, season, std::move(callback));
}

void OnlineBoard::DeleteOnlineData(std::function<void(bool)> callback) {
    platform::BoardClient* client = Client();
    if (!client) return;
    client->DeleteOnlineData([callback = std::move(callback)](bool deleted) {
        // A failed deletion keeps the stored answers; only a successful one forgets them.
        if (deleted) {
            State().lastTop.reset();
            State().lastRank.reset();
        }
        if (callback) callback(deleted);
    });
}

const std::optional<platform::BoardTop>& OnlineBoard::LastTop() { return State().lastTop; }

const std::optional<platform::BoardRank>& OnlineBoard::LastRank() { return State().lastRank; }

// Needs a live client, which PrepareSubmission checks first. An unchanged name returns early,
// without a call to the client.
void OnlineBoard::FollowPlayerName() {
    Held& held = State();
    const std::string name = SocialSettings::PlayerName();
    if (name == held.playerName) return;
    held.playerName = name;
    held.client->SetPlayerName(name);
}

}  // namespace vellix
