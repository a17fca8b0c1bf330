#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/BoardCredentials.h"
#include "platform/services/BoardOutbox.h"
#include "platform/services/PostQueue.h"

namespace httplib {
class Client;
}

namespace platform {

/// One line of the online board as the game shows it.
struct BoardRow {
    long long rank = 0;  ///< 1 for the best; equal scores share a rank
    std::string name;
    long long score = 0;
    bool self = false;   ///< this player's own line
};

/// The answer to FetchTop.
struct BoardTop {
    bool reached = false;  ///< false: the board could not be reached (rows empty)
    std::string season;    ///< YYYY-MM
    std::vector<BoardRow> rows;
};

/// The answer to FetchRank.
struct BoardRank {
    bool reached = false;  ///< false: the board could not be reached
    bool ranked = false;   ///< false: no score of this player on the board this season yet
    long long rank = 0;
    long long score = 0;
    std::vector<BoardRow> neighbours;  ///< the lines around the player's, the player's included
};

/// Where and how the client talks to the board.
struct BoardClientOptions {
    std::string url;                        ///< http://host[:port] or https://host[:port]
    std::string board = "classic";
    std::filesystem::path dataDirectory;    ///< holds board-outbox.sqlite3 and board-player.json
    std::string playerName = "Player";      ///< shown on the board (made valid: see BoardClient::BoardName)
    PostQueue* queue = &PostQueue::Main();  ///< where results are delivered
    std::chrono::milliseconds firstRetry{2000};
    std::chrono::milliseconds longestRetry{300000};
    std::chrono::milliseconds timeout{5000};  ///< connect and read timeout of one request
};

/// The game's side of the online board. Submit stores the score in the outbox on the caller's
/// thread (so it survives a crash), and a worker thread sends it, retrying with doubling
/// back-off until the board accepts it; registration happens on first use. Fetches run on the
/// same worker. Every result (fetch callbacks, the Reachable state) reaches the frame thread
/// through the post queue; callbacks posted after the client is gone are dropped.
class BoardClient {
public:
    explicit BoardClient(BoardClientOptions options);
    /// Stops the worker, cutting short a request under way (so quitting never waits on a slow
    /// board). Waiting scores stay in the outbox for the next run.
    ~BoardClient();
    BoardClient(const BoardClient&) = delete;
    BoardClient& operator=(const BoardClient&) = delete;

    /// Whether url is a board URL the client accepts: http or https, a host, an optional port,
    /// no path.
    static bool ValidUrl(const std::string& url);
    /// name made acceptable to the board: each other character (ASCII or not) becomes '_', at
    /// most 24, trimmed, never empty.
    static std::string BoardName(const std::string& name);

    /// Queues a finished run's score (≥ 0) and its length in seconds for the board.
    void Submit(long long score, double runSeconds);
    /// Asks for the best n of the current season; callback runs on the frame thread.
    void FetchTop(int n, std::function<void(const BoardTop&)> callback);
    /// Asks for this player's rank this season; callback runs on the frame thread.
    void FetchRank(std::function<void(const BoardRank&)> callback);
    /// Asks for n lines of season ("" for this month, "all" for all time) from position start
    /// (0 = the best), for pages past the top ten; callback runs on the frame thread.
    void FetchTopPage(const std::string& season, int start, int n, std::function<void(const BoardTop&)> callback);
    /// Asks for this player's rank in season ("" or "all") with around lines on each side of
    /// theirs; callback runs on the frame thread.
    void FetchRankIn(const std::string& season, int around, std::function<void(const BoardRank&)> callback);
    /// Deletes this player's online data: a signed delete of their lines on every board and of
    /// their record there; once the board has confirmed, their id and token (board-player.json)
    /// and the scores still waiting in the outbox go too, and a later run registers afresh.
    /// callback (frame thread) gets true when all that is done, false when the board could not
    /// be reached or refused (then nothing was deleted here).
    void DeleteOnlineData(std::function<void(bool)> callback);
    /// Changes the name shown with the next submissions (made valid as BoardName does).
    void SetPlayerName(const std::string& name);
    /// Whether the last exchange with the board worked (frame thread; false until one has).
    bool Reachable() const { return frame_->reachable; }
    /// Scores not yet accepted by the board. Any thread.
    std::size_t PendingSubmissions() { return outbox_.Count(); }

private:
    /// What the frame thread knows; shared with the callbacks in flight.
    struct FrameState {
        bool alive = true;
        bool reachable = false;
    };

    void Work();
    /// Sends waiting scores oldest first until the outbox is empty or the board fails.
    bool SendOutbox(httplib::Client& http);
    /// Registers when there are no credentials for this board; false when that failed.
    bool EnsurePlayer(httplib::Client& http);
    /// Posts a change of the Reachable state.
    void Report(bool reachable);
    /// Runs delivery on the frame thread unless the client is gone by then.
    void Deliver(std::function<void()> delivery);

    BoardClientOptions options_;
    BoardOutbox outbox_;
    std::shared_ptr<FrameState> frame_ = std::make_shared<FrameState>();
    std::optional<BoardCredentials> credentials_;  // worker thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(httplib::Client&)>> fetches_;
    bool stopping_ = false;
    httplib::Client* http_ = nullptr;  // the worker's, while it runs; guarded by mutex_
    bool outboxChanged_ = true;
    std::thread worker_;
};

}  // namespace platform
