#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "board/RedisClient.h"
#include "board/RedisPool.h"

namespace board {

/// A Redis Cluster seen from the board: the slot map (from CLUSTER SHARDS, or CLUSTER SLOTS on a
/// Redis without it), a connection pool per master, MOVED and ASK redirects followed. When a
/// node cannot be reached, or the cluster answers CLUSTERDOWN or TRYAGAIN, the map is read again
/// and the command retried until failoverWait has passed: a replica taking over a dead master
/// is then found without a restart of the service. Scripts go by EVALSHA and are loaded on each
/// node the first time it lacks them.
class RedisCluster : public RedisClient {
public:
    /// A node's address, "host:port".
    using Address = std::string;

    /// A cluster reached first through seeds ("host:port"; any node will do, more are tried in
    /// turn). Reads no map yet: the first command does.
    RedisCluster(std::vector<Address> seeds, std::chrono::milliseconds timeout, std::string password,
                 std::chrono::milliseconds failoverWait);

    RedisReply Command(const std::vector<std::string>& words) override;
    std::pair<RedisReply, long long> Acknowledged(const std::vector<std::string>& words, int replicas,
                                                  int timeoutMs) override;
    std::vector<RedisReply> OnEveryMaster(const std::vector<std::string>& words) override;
    RedisReply OnMaster(std::size_t node, const std::vector<std::string>& words) override;

    /// A connection of its own to the master holding key, for a blocking command (XREADGROUP
    /// with BLOCK) that must not hold a pooled connection.
    std::unique_ptr<RedisConnection> Dedicated(const std::string& key) override;

    /// The key a command is routed by: the first argument, EVAL/EVALSHA's first key, the first
    /// stream of XREADGROUP/XREAD, XGROUP's and XINFO's stream; nothing for a command without keys.
    static std::optional<std::string> KeyOf(const std::vector<std::string>& words);
    /// Splits "host:port"; nothing when it is not of that form.
    static std::optional<std::pair<std::string, int>> SplitAddress(const Address& address);

    /// Reads the slot map again from any node that answers; throws RedisError when none does.
    void Refresh();
    /// The masters of the current map, sorted.
    std::vector<Address> Masters();

private:
    /// One command on the slot's master (or anywhere when slot is -1), redirects followed.
    /// Connection failures and a cluster that is down are retried until the failover wait ends.
    /// sendOn runs the command through the master's pool and returns its first reply.
    template <typename Send>
    RedisReply Routed(int slot, const std::vector<std::string>& words, Send&& sendOn);
    RedisPool& PoolFor(const Address& address);
    Address MasterOf(int slot);
    /// Reads the map from one node; false when it gave none.
    bool ReadMap(const Address& address, std::vector<Address>& slots);
    void Learn(int slot, const Address& address);
    static int SlotOf(const std::vector<std::string>& words);

    std::vector<Address> seeds_;
    std::chrono::milliseconds timeout_;
    std::string password_;
    std::chrono::milliseconds failoverWait_;

    std::shared_mutex mapMutex_;
    std::vector<Address> slots_;  ///< the master of each slot; empty before the first map
    std::mutex refreshMutex_;
    std::chrono::steady_clock::time_point lastRefresh_{};

    std::mutex poolsMutex_;
    std::map<Address, std::unique_ptr<RedisPool>> pools_;
};

}  // namespace board
