// vellix-verify: a worker that plays the online board's submitted replays again and marks each
// score verified or refused.
#include <signal.h>

#include <atomic>
#include <iostream>

#include <CLI/CLI.hpp>

#include "board/BoardConfig.h"
#include "board/BoardServer.h"
#include "platform/core/Runtime.h"
#include "verify/VerifyWorker.h"

namespace {

// Set by the signal handler and polled by the worker's loop, hence atomic.
std::atomic<bool> stopping{false};

// Does nothing but store the flag, since very little else is allowed inside a signal handler.
void StopSoon(int) { stopping = true; }

}  // namespace

// Settings come in layers: built-in defaults, then the config file, then the flags, with the Redis
// password taken from the environment. The exit status is 2 for a bad config file and 1 when Redis
// fails the worker.
int main(int argc, char** argv) {
    platform::Runtime runtime;
    CLI::App app{
        "vellix-verify: plays the online board's submitted replays again with the game's own simulation and "
        "marks each score verified or refused. Start as many as wanted, on any machine that reaches the board's "
        "Redis."};
    std::string configPath;
    std::string redisHost;
    // Zero stands for "not given"; the range check on the flag keeps a user from passing it.
    int redisPort = 0;
    std::string cluster;
    verify::VerifyWorker::Options options;
    double claimIdleSeconds = 60;
    bool once = false;
    app.add_option("--config", configPath, "the board's JSON config file (its redis, boards and verification keys)")
        ->check(CLI::ExistingFile);
    app.add_option("--redis-host", redisHost, "Redis host (default 127.0.0.1)");
    app.add_option("--redis-port", redisPort, "Redis port (default 6379)")->check(CLI::Range(1, 65535));
    app.add_option("--redis-cluster", cluster, "Redis Cluster nodes as host:port,host:port");
    app.add_option("--consumer", options.consumer, "this worker's name in the queue's group (default host-pid)");
    app.add_option("--cpu-seconds", options.limits.cpuBaseSeconds, "CPU seconds any replay may take (default 10) ...")
        ->check(CLI::Range(0.001, 3600.0));
    app.add_option("--cpu-per-run-second", options.limits.cpuPerRunSecond,
                   "... plus this many per second of its run (default 0.05)")
        ->check(CLI::Range(0.0, 10.0));
    app.add_option("--claim-idle", claimIdleSeconds,
                   "seconds after which another worker's unfinished replay is taken over (default 60)")
        ->check(CLI::Range(0.05, 86400.0));
    app.add_flag("--once", once, "play what is waiting now, then stop");
    // Returns from main by itself on --help or on a flag that does not parse.
    CLI11_PARSE(app, argc, argv);

    board::BoardConfig config;
    try {
        if (!configPath.empty()) config = board::BoardConfig::FromFile(configPath);
    } catch (const board::ConfigError& error) {
        std::cerr << "vellix-verify: " << error.what() << "\n";
        return 2;
    }
    if (!redisHost.empty()) config.redisHost = redisHost;
    if (redisPort > 0) config.redisPort = redisPort;
    if (!cluster.empty()) {
        // Nodes from the command line replace those of the file rather than adding to them.
        config.redisCluster.clear();
        for (std::size_t start = 0; start < cluster.size();) {
            // Without a further comma find gives npos, which min turns into the end of the text.
            // For "a:1,,b:2" the commas are at 3 and 4: "a:1" is taken, the empty part at 4 is
            // skipped, "b:2" runs to 8, and start becomes 9, which ends the loop.
            const std::size_t comma = std::min(cluster.find(',', start), cluster.size());
            if (comma > start) config.redisCluster.push_back(cluster.substr(start, comma - start));
            start = comma + 1;
        }
    }
    // A variable that is set but empty counts as unset, so the file's password stays.
    if (const char* password = std::getenv("VELLIX_BOARD_REDIS_PASSWORD"); password != nullptr && *password != '\0')
        config.redisPassword = password;
    options.boards = config.boards;
    // Converted to whole milliseconds, so 1.5 seconds becomes 1500 and anything finer is cut off.
    options.claimIdle = std::chrono::milliseconds(static_cast<long long>(claimIdleSeconds * 1000));
    options.store = board::BoardServer::VerificationOptionsOf(config);
    options.boardStore = board::BoardServer::StoreOptionsOf(config);
    // The blocking read waits less than a connection's I/O timeout.
    options.block = std::chrono::milliseconds(std::max(50, config.redisTimeoutMs / 2));

    // The worker keeps a reference to this client, so it has to be declared first and destroyed
    // last.
    const auto redis = board::BoardServer::ConnectRedis(config);
    verify::VerifyWorker worker(*redis, options);
    // A single round installs no signal handlers, so Ctrl-C ends it at once, and a storage failure
    // ends it instead of being retried.
    if (once) {
        try {
            const int played = worker.RunOnce();
            std::cerr << "vellix-verify: " << played << " replay(s) played\n";
            return 0;
        } catch (const board::RedisError& error) {
            std::cerr << "vellix-verify: storage failure: " << error.what() << "\n";
            return 1;
        }
    }
    // From here on a signal only asks the loop to stop, so the replay in hand still gets its
    // verdict.
    signal(SIGINT, StopSoon);
    signal(SIGTERM, StopSoon);
    return worker.Run(stopping);
}
