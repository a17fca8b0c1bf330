#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/EventLoop.h"
#include "board/RedisConnection.h"

struct redisContext;
struct redisReader;

namespace board {

/// One Redis connection that many threads use at once. A command is queued behind
/// the ones other threads sent, whichever thread is writing sends all that has gathered in one
/// write, and a thread of its own reads the replies in order and hands each to the thread that
/// waits for it. Commands of many requests at the same moment so cost Redis and the service one
/// write and one read together (pipelining), where a connection per request makes a round trip
/// of each. A blocking command (WAIT) does not belong here: it would hold up every command
/// queued behind it (it may go on a connection of its own made for such commands).
///
/// Opened for an event loop instead, the connection is that loop's alone: its replies are read
/// by the loop when they arrive, a fiber waiting for one is suspended meanwhile, and what the
/// loop's fibers send in one turn leaves in one write before the loop sleeps, so a request's
/// Redis calls never cross threads.
class RedisMultiplexer : public EventLoop::Source, public std::enable_shared_from_this<RedisMultiplexer> {
public:
    /// Connects to host:port (AUTH with password when not empty); throws RedisError when it
    /// cannot. A reply that does not come within timeout breaks the connection.
    RedisMultiplexer(const std::string& host, int port, std::chrono::milliseconds timeout, const std::string& password);
    /// The same, read and written by loop, for its fibers only.
    RedisMultiplexer(const std::string& host, int port, std::chrono::milliseconds timeout, const std::string& password,
                     EventLoop& loop);
    ~RedisMultiplexer() override;
    RedisMultiplexer(const RedisMultiplexer&) = delete;
    RedisMultiplexer& operator=(const RedisMultiplexer&) = delete;

    /// Sends commands back to back (nothing of another thread between them) and returns their
    /// replies in order, error replies included. Throws RedisError when the connection fails.
    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    /// One command; a script the node lacks (NOSCRIPT) is sent once more with its text.
    RedisReply Raw(const std::vector<std::string>& words);
    /// On a loop's connection made for acknowledged writes: sends write, and wait (a WAIT for
    /// replicas) after it, and returns both replies. The writes that fibers make while a WAIT is
    /// out are held back, then leave together with a single WAIT that covers them all, so that
    /// one replica round trip acknowledges every write of that moment.
    std::pair<RedisReply, RedisReply> Acknowledged(const std::vector<std::string>& write,
                                                   const std::vector<std::string>& wait);
    /// Whether the connection has failed; a broken one takes no more commands.
    bool Broken() const { return broken_; }

    void Ready() override;
    void Tick(EventLoop::Clock::time_point now) override;

private:
    /// The commands one fiber sent together: it is woken once their last reply has come.
    struct Call {
        int remaining = 0;
        Fiber* fiber = nullptr;
        std::vector<RedisReply> replies;
        std::string failure;
    };
    struct Waiter {
        RedisReply reply;
        bool done = false;
        std::string failure;  ///< why the connection failed before the reply came
        std::condition_variable ready;
        /// On a loop's connection: the calls the reply goes to, and where in each (one WAIT
        /// answers every write it covers).
        std::vector<std::pair<std::shared_ptr<Call>, std::size_t>> calls;
        std::chrono::steady_clock::time_point deadline{};
    };

    void Connect(const std::string& host, int port, const std::string& password);
    std::vector<RedisReply> PipelineInLoop(const std::vector<std::vector<std::string>>& commands);
    /// Has what the loop's fibers gathered sent before the loop sleeps.
    void AskFlush();
    /// Moves the held writes and their WAIT to the outbox, unless a WAIT is out; under mutex_.
    void ReleaseHeld();
    /// Hands a reply that came (or the connection's failure) to its waiter.
    void Complete(Waiter& waiter);
    /// Hands a reply read to the waiter in front; false when nobody waited for it.
    bool Deliver(RedisReply reply);
    void ReadReplies();
    /// Marks the connection broken and ends every wait with why; under mutex_.
    void FailAll(const std::string& why);
    /// Sends what has gathered until nothing is left; on the thread that started writing.
    void Flush(std::unique_lock<std::mutex>& lock);

    redisContext* context_ = nullptr;
    int fd_ = -1;
    std::chrono::milliseconds timeout_;
    std::atomic<bool> broken_{false};
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;
    std::string outbox_;  ///< commands not sent yet, in the order of waiting_
    bool writing_ = false;
    std::deque<std::shared_ptr<Waiter>> waiting_;  ///< in the order of the replies to come
    std::thread reader_;
    EventLoop* loop_ = nullptr;
    redisReader* loopReader_ = nullptr;
    bool flushAsked_ = false;
    std::string held_;                                 ///< acknowledged writes waiting for the WAIT out
    std::deque<std::shared_ptr<Waiter>> heldWaiting_;  ///< their waiters, in order
    std::shared_ptr<Waiter> nextWait_;                 ///< the WAIT that will cover the held writes
    std::vector<std::string> nextWaitWords_;
    std::shared_ptr<Waiter> waitOut_;  ///< the WAIT sent and not answered yet
};

}  // namespace board
