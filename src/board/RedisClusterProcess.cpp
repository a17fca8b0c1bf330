/*
 * Brings up 2 * masters_ redis-server processes on loopback, joins them into a cluster with half
 * of them as replicas, and reports which of them leads a slot. Start launches the nodes one after
 * another into nodes_, then CreateCluster runs redis-cli over the addresses from Seeds, and
 * WaitHealthy polls the nodes until they agree. WaitHealthy and MasterOf open a fresh short-lived
 * connection per node and skip stopped nodes, so they can also be called after a node has been
 * stopped. An index into nodes_ stays the same through a failover; only the role behind it moves.
 */
#include "board/RedisClusterProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <thread>

#include "board/RedisConnection.h"

namespace board {
namespace {

// A port whose cluster bus port (10000 higher) is free as well.
int FreeNodePort(std::mt19937& random, const std::vector<int>& taken) {
    // The upper end leaves room for the bus port: 55000 + 10000 = 65000, still below the limit of
    // 65535.
    std::uniform_int_distribution<int> pick(20000, 55000);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int port = pick(random);
        if (std::find(taken.begin(), taken.end(), port) != taken.end()) continue;
        if (RedisProcess::PortIsFree(port) && RedisProcess::PortIsFree(port + 10000)) return port;
    }
    // Zero is no port that pick can return, so Start reads it as failure.
    return 0;
}

// Takes the text between the first "name:" and the end of its line, or an empty string when the
// field is absent. For "role:master\r\n" and role, at is 0, start is 5, the line ends at 11, and
// the 6 characters "master" come back.
std::string InfoField(const std::string& info, const std::string& name) {
    const std::size_t at = info.find(name + ":");
    if (at == std::string::npos) return {};
    const std::size_t start = at + name.size() + 1;
    return info.substr(start, info.find_first_of("\r\n", start) - start);
}

}  // namespace

RedisClusterProcess::RedisClusterProcess(std::filesystem::path directory, int masters)
    : directory_(std::move(directory)), masters_(masters) {}

RedisClusterProcess::~RedisClusterProcess() {
    // Also covers a Start that failed halfway, because a node is put in nodes_ before it is
    // started.
    for (auto& node : nodes_) node->Stop();
}

std::vector<std::string> RedisClusterProcess::Seeds() const {
    std::vector<std::string> seeds;
    for (const auto& node : nodes_) seeds.push_back("127.0.0.1:" + std::to_string(node->Port()));
    return seeds;
}

bool RedisClusterProcess::Start(std::string& why) {
    std::mt19937 random(std::random_device{}());
    std::vector<int> ports;
    // One replica per master: three masters make six nodes.
    for (int i = 0; i < 2 * masters_; ++i) {
        const int port = FreeNodePort(random, ports);
        if (port == 0) {
            why = "no free pair of loopback ports for a cluster node";
            return false;
        }
        ports.push_back(port);
        const auto directory = directory_ / ("node-" + std::to_string(port));
        // Each node has its own directory, named after its port, so no two share a nodes.conf. A
        // validity factor of 0 lets a replica stand for election however long its link to the
        // master has been down.
        nodes_.push_back(std::make_unique<RedisProcess>(
            directory, std::filesystem::path{},
            std::vector<std::string>{"--cluster-enabled", "yes", "--cluster-config-file",
                                     (directory / "nodes.conf").string(), "--cluster-node-timeout", "1000",
                                     "--cluster-replica-validity-factor", "0"}));
        nodes_.back()->UsePort(port);
        if (!nodes_.back()->Start(why)) return false;
    }
    // Stops at the first step that fails, so why keeps the reason of that step.
    return CreateCluster(why) && WaitHealthy(std::chrono::seconds(30), why);
}

bool RedisClusterProcess::CreateCluster(std::string& why) {
    std::vector<std::string> words{"redis-cli", "--cluster", "create"};
    for (const auto& seed : Seeds()) words.push_back(seed);
    // Without --cluster-yes redis-cli would ask for confirmation and the parent would wait for it
    // in waitpid.
    words.insert(words.end(), {"--cluster-replicas", "1", "--cluster-yes"});
    const std::string log = (directory_ / "cluster-create.log").string();
    // Made before the fork: a child of a process with other threads may only exec, since another
    // thread may have held the allocator's lock at the fork.
    std::vector<char*> argv;
    // The pointers lead into words, which must not change from here until the exec.
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // When the log cannot be opened the child goes on with the output it inherited.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execvp("redis-cli", argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // The child exits with 127 when the exec itself fails. A failed fork leaves status at 0,
        // which reads as exit code 0, and so gets the general message.
        why = WIFEXITED(status) && WEXITSTATUS(status) == 127
                  ? "redis-cli is not installed (Debian package redis-tools)"
                  : "redis-cli --cluster create failed; see " + log;
        return false;
    }
    return true;
}

// Checks all running nodes at least once, even with a limit of zero, then again every 100 ms until
// one whole round succeeds.
bool RedisClusterProcess::WaitHealthy(std::chrono::milliseconds limit, std::string& why) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool healthy = true;
        int syncedMasters = 0;
        try {
            for (const auto& node : nodes_) {
                if (!node->Running()) continue;
                RedisConnection redis("127.0.0.1", node->Port(), std::chrono::milliseconds(500));
                const std::string cluster = redis.Command({"CLUSTER", "INFO"}).text;
                // Stopped nodes still count in nodes_.size(), as the others go on listing them
                // among the known nodes.
                healthy = healthy && InfoField(cluster, "cluster_state") == "ok" &&
                          InfoField(cluster, "cluster_known_nodes") == std::to_string(nodes_.size());
                const std::string replication = redis.Command({"INFO", "replication"}).text;
                if (InfoField(replication, "role") == "master" &&
                    InfoField(replication, "slave0").find("state=online") != std::string::npos) {
                    ++syncedMasters;
                }
            }
        } catch (const RedisError&) {
            // A node that is still starting or refuses a command only spoils this round; the next
            // one asks again.
            healthy = false;
        }
        if (healthy && syncedMasters == masters_) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            why = "the Redis cluster did not become healthy in time; logs under " + directory_.string();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The first running node whose slot table names a port of this cluster decides, so right after a
// failover the answer is that node's view.
int RedisClusterProcess::MasterOf(int slot) {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (!nodes_[i]->Running()) continue;
        try {
            RedisConnection redis("127.0.0.1", nodes_[i]->Port(), std::chrono::milliseconds(500));
            const RedisReply ranges = redis.Command({"CLUSTER", "SLOTS"});
            for (const auto& range : ranges.items) {
                // An entry of CLUSTER SLOTS holds first slot, last slot, master, then replicas,
                // with both slots inclusive: slot 5460 belongs to an entry of 0 to 5460. The
                // master is itself a list whose second item is the port.
                if (range.items.size() < 3 || slot < range.items[0].integer || slot > range.items[1].integer) continue;
                const long long port = range.items[2].items.at(1).integer;
                for (std::size_t k = 0; k < nodes_.size(); ++k) {
                    if (nodes_[k]->Port() == port) return static_cast<int>(k);
                }
            }
        } catch (const RedisError&) {}
    }
    return -1;
}

}  // namespace board
