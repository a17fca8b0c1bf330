#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/BoardCredentials.h"
#include "platform/services/BoardOutbox.h"
#include "platform/services/BoardTransport.h"

namespace platform {

struct BoardTop;
struct BoardRank;
struct BoardReplay;

/// What the board client does with the board, whatever carries its requests: it builds the
/// requests (signed with the player's token where the board asks for it), reads the replies
/// field by field, and keeps the player's credentials, the clock offset and the outbox's state.
/// BoardClient runs it on its worker thread on the desktop and on the page's thread in the
/// browser; every step answers through a callback, so the same code serves a transport that
/// answers at once and one that answers later from the browser's event loop.
///
/// One operation runs at a time (the client queues them). Whatever the board sends is checked;
/// a reply that is not what the board speaks is logged and counts as the board being
/// unreachable. Only a refusal the board names drops a score; a stale refusal that carries the
/// board's time corrects the clock offset used to sign, and the score is sent again at once.
class BoardSession {
public:
    /// Where the session talks to and keeps its files.
    struct Options {
        std::string url;
        std::string board;
        std::filesystem::path dataDirectory;
        /// How long a score without a replay waits for one before it is sent bare.
        std::chrono::seconds replayWait{0};
    };
    /// The name to register and submit under; empty once the client is stopping.
    using NameSource = std::function<std::string()>;
    /// Told after every exchange whether the board answered (a status under 500).
    using ReachReport = std::function<void(bool)>;

    BoardSession(BoardTransport& transport, Options options, BoardOutbox& outbox, NameSource name, ReachReport report);

    /// Whether board is a board name the service may have: lower-case letters, digits, '-'.
    static bool ValidBoard(const std::string& board);

    /// n lines of season ("" this month, "all" all time) from position start (0 = the best).
    void Top(const std::string& season, int start, int n, std::function<void(BoardTop)> done);
    /// This player's rank in season with around lines on each side; asks nothing of the board
    /// before the player has registered (which happens with the first score sent).
    void Rank(const std::string& season, int around, std::function<void(BoardRank)> done);
    /// The verified replay of player's best in season ("" this month, "all"), as the board keeps it.
    void Replay(const std::string& player, const std::string& season, std::function<void(BoardReplay)> done);
    /// The signed delete of the player's data and, once the board confirmed it, the local id,
    /// token and outbox; done gets whether all that happened.
    void DeleteOnline(std::function<void(bool)> done);
    /// Sends waiting scores oldest first, registering first when needed; done gets false when
    /// the board could not be reached, asked to wait or kept a score (a later pass tries again).
    void SendOutbox(std::function<void(bool)> done);

    /// Seconds the board's clock is ahead of this computer's, as last learnt. Any thread.
    long long ClockOffsetSeconds() const { return clockOffset_.load(); }

private:
    /// How one submission went.
    enum class Sent { Accepted, Dropped, Skipped, Stop };

    /// Registers when there are no credentials for this board; done gets false when that failed.
    void EnsurePlayer(std::function<void(bool)> done);
    /// Sends waiting[index] and those after it; all is false once one was kept for later.
    void SendFrom(std::vector<BoardOutbox::Item> waiting, std::size_t index, bool all, std::function<void(bool)> done);
    void SendOne(const BoardOutbox::Item& item, int attempt, std::function<void(Sent)> done);
    /// What a reply to a submission means for it (the outbox crossed off where it is done with).
    Sent Submitted(const BoardOutbox::Item& item, const BoardReply& reply);
    BoardTop ReadTop(const std::string& route, const BoardReply& reply);
    BoardRank ReadRank(const std::string& route, const BoardReply& reply);
    BoardReplay ReadReplay(const std::string& route, const BoardReply& reply);
    /// The route and body a waiting score goes with: with its replay when it has one.
    std::pair<std::string, std::string> SubmissionOf(const BoardOutbox::Item& item, const std::string& name) const;
    void DeleteOnline(int attempt, std::function<void(bool)> done);
    bool Deleted(const BoardReply& reply);
    /// A request signed with the player's token.
    BoardRequest Signed(const std::string& method, const std::string& path, const std::string& body) const;
    /// Loads stored credentials for this board, without registering.
    bool HaveCredentials();
    /// Forgets the credentials, in memory and on disk.
    void ForgetCredentials();
    /// Whether reply, to the first try of a signed request, refused it as stale and taught the
    /// board's time (so a second try, signed anew, may pass).
    bool StaleWithBoardTime(const BoardReply& reply, int attempt);
    /// Learns the board's time from a stale refusal; true when the offset changed.
    bool LearnBoardTime(const std::string& header, const std::string& body);
    void Report(bool reachable);
    /// Logs a reply that is not what the board speaks and reports the board unreachable.
    void BadReply(const std::string& route, const std::string& what);

    BoardTransport& transport_;
    Options options_;
    BoardOutbox& outbox_;
    NameSource name_;
    ReachReport report_;
    std::optional<BoardCredentials> credentials_;
    bool lastReached_ = false;
    bool clockNoted_ = false;
    std::atomic<long long> clockOffset_{0};
};

}  // namespace platform
