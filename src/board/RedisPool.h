#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/RedisConnection.h"

namespace board {

/// Idle Redis connections shared by the request threads. A connection that fails is dropped and
/// the next request opens a fresh one, so the service rides out a Redis restart.
class RedisPool {
public:
    /// Connections to host:port, each with the given I/O timeout.
    RedisPool(std::string host, int port, std::chrono::milliseconds timeout);

    /// Runs work (which returns a value) on a connection of its own. When work throws, that
    /// connection is closed rather than given back, since it may hold unread replies.
    template <typename Work>
    auto Run(Work&& work) {
        std::unique_ptr<RedisConnection> connection = Borrow();
        auto result = work(*connection);
        GiveBack(std::move(connection));
        return result;
    }

private:
    std::unique_ptr<RedisConnection> Borrow();
    void GiveBack(std::unique_ptr<RedisConnection> connection);

    std::string host_;
    int port_;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
};

}  // namespace board
