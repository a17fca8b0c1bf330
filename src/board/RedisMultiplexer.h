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

#include "board/RedisConnection.h"

struct redisContext;

namespace board {

/// One Redis connection that every request thread uses at once. A command is queued behind
/// the ones other threads sent, whichever thread is writing sends all that has gathered in one
/// write, and a thread of its own reads the replies in order and hands each to the thread that
/// waits for it. Commands of many requests at the same moment so cost Redis and the service one
/// write and one read together (pipelining), where a connection per request makes a round trip
/// of each. A blocking command (WAIT) does not belong here: it would hold up every command
/// queued behind it.
class RedisMultiplexer {
public:
    /// Connects to host:port (AUTH with password when not empty); throws RedisError when it
    /// cannot. A reply that does not come within timeout breaks the connection.
    RedisMultiplexer(const std::string& host, int port, std::chrono::milliseconds timeout, const std::string& password);
    ~RedisMultiplexer();
    RedisMultiplexer(const RedisMultiplexer&) = delete;
    RedisMultiplexer& operator=(const RedisMultiplexer&) = delete;

    /// Sends commands back to back (nothing of another thread between them) and returns their
    /// replies in order, error replies included. Throws RedisError when the connection fails.
    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    /// One command; a script the node lacks (NOSCRIPT) is sent once more with its text.
    RedisReply Raw(const std::vector<std::string>& words);
    /// Whether the connection has failed; a broken one takes no more commands.
    bool Broken() const { return broken_; }

private:
    struct Waiter {
        RedisReply reply;
        bool done = false;
        std::string failure;  ///< why the connection failed before the reply came
        std::condition_variable ready;
    };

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
};

}  // namespace board
