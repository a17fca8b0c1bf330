#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/RedisClient.h"
#include "board/RedisConnection.h"
#include "board/RedisMultiplexer.h"

namespace board {

/// The connections to one node: in a fiber of the service's event loops, that loop's own
/// connections (one for commands, one for writes with their WAIT); on any other thread (the
/// workers, the admin command) a few connections that every thread sends its commands on at once
/// (RedisMultiplexer), and idle connections of their own for work that must hold one (a write
/// with its WAIT, ASKING before a command). A connection that
/// fails is dropped and the next request opens a fresh one, so the service rides out a Redis
/// restart. It is the board's client for a single Redis node, and one node's share of a cluster.
class RedisPool : public RedisClient {
public:
    /// Connections to host:port, each with the given I/O timeout (and password, when not empty).
    RedisPool(std::string host, int port, std::chrono::milliseconds timeout, std::string password = "");

    /// Runs work (which returns a value) on a connection of its own. When work throws, that
    /// connection is closed rather than given back, since it may hold unread replies (an error
    /// reply leaves it clean: it is given back). When an idle connection fails, Redis has most
    /// likely restarted: every idle one is closed and work runs once more on a fresh connection.
    /// (Every write of the board is safe to repeat: its scripts apply a submission and take a
    /// nonce once.)
    template <typename Work>
    auto Run(Work&& work) {
        bool reused = false;
        std::unique_ptr<RedisConnection> connection = Borrow(reused);
        try {
            auto result = work(*connection);
            GiveBack(std::move(connection));
            return result;
        } catch (const RedisRefusal&) {
            GiveBack(std::move(connection));
            throw;
        } catch (const RedisError&) {
            if (!reused) throw;
        }
        DropIdle();
        connection = Borrow(reused);
        auto result = work(*connection);
        GiveBack(std::move(connection));
        return result;
    }

    /// One command on a shared connection, its error reply returned; when a connection that
    /// was already open fails, once more on a fresh one (as Run does).
    RedisReply Multiplexed(const std::vector<std::string>& words);
    /// A write and its WAIT for replicas back to back, on a connection of their own: its reply,
    /// and the WAIT's. In a fiber of an event loop on that loop's own connection for such writes,
    /// elsewhere on a connection of its own (Run).
    std::pair<RedisReply, RedisReply> WrittenAndWaited(const std::vector<std::string>& words,
                                                       const std::vector<std::string>& wait);

    RedisReply Command(const std::vector<std::string>& words) override;
    std::pair<RedisReply, long long> Acknowledged(const std::vector<std::string>& words, int replicas,
                                                  int timeoutMs) override;
    std::vector<RedisReply> OnEveryMaster(const std::vector<std::string>& words) override;
    RedisReply OnMaster(std::size_t node, const std::vector<std::string>& words) override;
    std::unique_ptr<RedisConnection> Dedicated(const std::string& key) override;

    /// An idle connection (reused set) or a new one; throws RedisError when none can be opened.
    std::unique_ptr<RedisConnection> Borrow(bool& reused);
    /// Returns a connection that holds no unread reply.
    void GiveBack(std::unique_ptr<RedisConnection> connection);
    /// Closes every idle connection.
    void DropIdle();

    const std::string& Host() const { return host_; }
    int Port() const { return port_; }

private:
    /// The shared connection at place, opened when the place is empty or broken (fresh is then
    /// set).
    std::shared_ptr<RedisMultiplexer> Shared(std::size_t place, bool& fresh);
    /// The calling loop's own connection to this node for purpose, opened when missing or broken.
    std::shared_ptr<RedisMultiplexer> LoopOwn(const char* purpose);
    /// Commands on the calling loop's own connection for purpose, once more on a fresh one when
    /// the call fails after the connection was open.
    std::vector<RedisReply> InLoop(const char* purpose, const std::vector<std::vector<std::string>>& commands);
    /// A write and its WAIT on the calling loop's connection for acknowledged writes, likewise.
    std::pair<RedisReply, RedisReply> AcknowledgedInLoop(const std::vector<std::string>& words,
                                                         const std::vector<std::string>& wait);

    std::string host_;
    int port_;
    std::chrono::milliseconds timeout_;
    std::string password_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
    std::vector<std::shared_ptr<RedisMultiplexer>> shared_;
    std::atomic<std::size_t> nextShared_{0};
};

}  // namespace board
