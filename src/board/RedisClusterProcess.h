#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/RedisProcess.h"

namespace board {

/// A private Redis Cluster on loopback for the tests and the benchmark: three masters and one
/// replica each, every node a redis-server in cluster mode on a free port (its bus port, 10000
/// higher, free too), joined by `redis-cli --cluster create`. A node is given up on after one
/// second without an answer, so a replica takes over a dead master within about two.
class RedisClusterProcess {
public:
    /// A cluster whose nodes keep their data under directory.
    explicit RedisClusterProcess(std::filesystem::path directory, int masters = 3);
    ~RedisClusterProcess();
    RedisClusterProcess(const RedisClusterProcess&) = delete;
    RedisClusterProcess& operator=(const RedisClusterProcess&) = delete;

    /// Starts every node, creates the cluster and waits until it is healthy; false with why set
    /// when redis-server or redis-cli is missing or the cluster does not come up.
    bool Start(std::string& why);
    /// Waits until every running node says the cluster is ok and every master has an online
    /// replica in step with it.
    bool WaitHealthy(std::chrono::milliseconds limit, std::string& why);
    /// "127.0.0.1:port" of every node.
    std::vector<std::string> Seeds() const;
    std::size_t NodeCount() const { return nodes_.size(); }
    RedisProcess& Node(std::size_t index) { return *nodes_[index]; }
    /// The index of the node that is master of slot now, or -1 when no running node says.
    int MasterOf(int slot);

private:
    bool CreateCluster(std::string& why);

    std::filesystem::path directory_;
    int masters_;
    std::vector<std::unique_ptr<RedisProcess>> nodes_;
};

}  // namespace board
