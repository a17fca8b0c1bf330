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
    /// Connections to host:port, each with the given I/O timeout (and password, when not empty).
    RedisPool(std::string host, int port, std::chrono::milliseconds timeout, std::string password = "");

    /// Runs work (which returns a value) on a connection of its own. When work throws, that
    /// connection is closed rather than given back, since it may hold unread replies. When an
    /// idle connection fails, Redis has most likely restarted: every idle one is closed and work
    /// runs once more on a fresh connection. (Every write of the board is safe to repeat: the
    /// submission script applies an id once, and a nonce taken by an attempt whose reply was
    /// lost is known again as that attempt's.) An error reply is not retried.
    template <typename Work>
    auto Run(Work&& work) {
        bool reused = false;
        std::unique_ptr<RedisConnection> connection = Borrow(reused);
        try {
            auto result = work(*connection);
            GiveBack(std::move(connection));
            return result;
        } catch (const RedisRefusal&) {
            throw;  // Redis answered; another connection would hear the same
        } catch (const RedisError&) {
            if (!reused) throw;
        }
        DropIdle();
        connection = Borrow(reused);
        auto result = work(*connection);
        GiveBack(std::move(connection));
        return result;
    }

private:
    /// An idle connection (reused set) or a new one.
    std::unique_ptr<RedisConnection> Borrow(bool& reused);
    void DropIdle();
    void GiveBack(std::unique_ptr<RedisConnection> connection);

    std::string host_;
    int port_;
    std::chrono::milliseconds timeout_;
    std::string password_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
};

}  // namespace board
