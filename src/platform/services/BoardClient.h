#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/BoardCredentials.h"
#include "platform/services/BoardOutbox.h"
#include "platform/services/PostQueue.h"

namespace platform {

class BoardSession;
class BoardTransport;

/// One line of the online board as the game shows it.
struct BoardRow {
    long long rank = 0;  ///< 1 for the best; equal scores share a rank
    std::string name;
    long long score = 0;
    bool self = false;   ///< this player's own line
    std::string player;  ///< the line's player id (to ask for their replay)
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
    /// The player's best score still waiting for the board to play its replay (on no list yet).
    std::optional<long long> pending;
};

/// The answer to FetchReplay.
struct BoardReplay {
    bool reached = false;  ///< false: the board could not be reached
    std::string bytes;     ///< the replay file; empty when the board keeps none for that line
};

/// Where and how the client talks to the board.
struct BoardClientOptions {
    std::string url;  ///< http://host[:port] or https://host[:port]
    std::string board = "classic";
    std::filesystem::path dataDirectory;    ///< holds board-outbox.sqlite3 and board-player.json
    std::string playerName = "Player";      ///< shown on the board (made valid: see BoardClient::BoardName)
    PostQueue* queue = &PostQueue::Main();  ///< where results are delivered
    std::chrono::milliseconds firstRetry{2000};
    std::chrono::milliseconds longestRetry{300000};
    std::chrono::milliseconds timeout{5000};  ///< connect and read timeout of one request
    /// How long a score without a replay waits for one to be attached (AttachReplay) before it is
    /// sent bare; 0 for a caller that attaches none. The game, which records every run, waits.
    std::chrono::seconds replayWait{0};
};

/// The game's side of the online board. Submit stores the score in the outbox on the caller's
/// thread (so it survives a crash), and the client sends it, retrying with doubling back-off
/// until the board accepts it; the player registers with the first score sent, never before.
/// Fetches and submissions run one at a time, in the order asked.
///
/// What is asked of the board and how its answers are read is BoardSession's, the same in every
/// build; only the way there differs: on the desktop a worker thread with a blocking HTTP client
/// (BoardClientWorker.cpp), in the browser the page's fetch, answered on the browser's event
/// loop (web/BoardClientFetch.cpp). Either way the answers reach the game through the post
/// queue: a fetch's callback stays with the client on the frame thread under a number, the
/// answer comes back as the number and plain data, and the frame thread runs the callback (so
/// nothing the callback holds, a scene reference for instance, is ever copied or destroyed on
/// another thread). Answers posted after the client is gone are dropped.
///
/// Whatever the board sends is checked field by field; a reply that is not what the board
/// speaks (wrong types, truncated JSON, out-of-range numbers, over 1 MB) is logged and counts
/// as the board being unreachable. Only a refusal the board names (`bad_request`,
/// `implausible_score`, ...) drops a score; any other answer keeps it for a later try, and a
/// score the board keeps failing on does not hold back those behind it. A refusal as stale
/// that carries the board's time (`X-Board-Time`, or `server_time`) corrects the clock offset
/// used to sign, once logged, and the score is sent again at once.
class BoardClient {
public:
    explicit BoardClient(BoardClientOptions options);
    /// Stops sending, cutting short a request under way (so quitting never waits on a slow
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

    /// Queues a finished run's score (≥ 0) and its length in seconds for the board, with the
    /// run's replay (the file's bytes) when it is known already.
    void Submit(long long score, double runSeconds, std::string replay = {});
    /// Attaches a run's replay to the score just queued for it (the newest waiting one equal to
    /// score without a replay): a board that verifies scores takes them only with it. A score
    /// without a replay is held back for replayWait for its replay to come. Any thread.
    void AttachReplay(long long score, const std::string& replay);
    /// Downloads the verified replay of a player's best in season ("" this month, "all");
    /// callback runs on the frame thread.
    void FetchReplay(const std::string& player, const std::string& season,
                     std::function<void(const BoardReplay&)> callback);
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
    /// The outbox, for a caller that stores a score in it together with its own row.
    BoardOutbox& Outbox() { return outbox_; }
    /// Tells the client that scores were put in the outbox directly.
    void OutboxChanged();
    /// Seconds the board's clock is ahead of this computer's, as last learnt. Any thread.
    long long ClockOffsetSeconds() const;

private:
    /// What the frame thread knows; shared with the answers in flight.
    struct FrameState {
        BoardClient* client = nullptr;  // null once the client is gone
        bool reachable = false;
    };
    /// A fetch as the session sees it: plain data.
    struct Fetch {
        enum class Kind { Top, Rank, Delete, Replay } kind;
        std::uint64_t id;
        int count;                ///< lines of a top list; lines on each side for a rank
        std::string season = {};  ///< empty: this month
        int start = 0;            ///< first position of a top list
        std::string player = {};  ///< whose replay
    };
    using Clock = std::chrono::steady_clock;

    // --- The same in every build (BoardClient.cpp) -------------------------------------------
    /// Makes the session over transport_ (which the build's constructor made).
    /// Checks the URL and board (logging what is wrong) and makes the player's name valid; false
    /// when the client cannot reach a board and scores only wait in the outbox.
    bool TakeOptions();
    void StartSession();
    /// Runs fetch on the session and delivers its answer; done runs once it is answered.
    void RunFetch(const Fetch& fetch, std::function<void()> done);
    /// After an outbox pass: whether to go on sending, and when the next try is due.
    void PassFinished(bool sent);
    /// Posts a change of the Reachable state.
    void Report(bool reachable);
    /// Runs delivery on the frame thread unless the client is gone by then.
    void Deliver(std::function<void(BoardClient&)> delivery);

    // --- The build's own (BoardClientWorker.cpp, web/BoardClientFetch.cpp) -------------------
    /// Queues fetch to run after what is under way.
    void Queue(Fetch fetch);
    /// The desktop's worker loop: fetches as they come, outbox passes when due.
    void Work();
    /// The browser's: starts the next fetch, or the outbox pass when due, unless one runs.
    void Pump();

    BoardClientOptions options_;
    BoardOutbox outbox_;
    std::shared_ptr<FrameState> frame_ = std::make_shared<FrameState>();
    // Frame thread only: the callbacks of fetches under way, by number.
    std::uint64_t nextFetch_ = 1;
    std::map<std::uint64_t, std::function<void(const BoardTop&)>> topCallbacks_;
    std::map<std::uint64_t, std::function<void(const BoardRank&)>> rankCallbacks_;
    std::map<std::uint64_t, std::function<void(bool)>> deleteCallbacks_;
    std::map<std::uint64_t, std::function<void(const BoardReplay&)>> replayCallbacks_;
    // Where the session runs (the worker, or the page's thread): the requests and their state.
    std::unique_ptr<BoardTransport> transport_;
    std::unique_ptr<BoardSession> session_;
    Clock::duration retryDelay_{};
    Clock::time_point nextTry_{};

    std::mutex mutex_;
    std::deque<Fetch> fetches_;
    bool stopping_ = false;
    bool outboxChanged_ = true;
    // The desktop's worker.
    std::condition_variable wake_;
    std::thread worker_;
    // The browser's: whether a fetch or a pass is under way, and the timer of the next try.
    bool running_ = false;
    long retryTimer_ = 0;
};

}  // namespace platform
