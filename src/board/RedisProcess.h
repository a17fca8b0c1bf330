#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace board {

/// A private redis-server on a free loopback port, for the tests and the benchmark: data in a
/// directory of its own, append-only file on (as a board in production runs), no RDB snapshots.
class RedisProcess {
public:
    /// A server that will keep its data in directory (created when missing), reading configFile
    /// first when one is given (the port, address, directory and persistence given here win),
    /// and started with extraArguments after its own (e.g. the cluster-mode options).
    explicit RedisProcess(std::filesystem::path directory, std::filesystem::path configFile = {},
                          std::vector<std::string> extraArguments = {});
    /// Stops the server when it runs.
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    /// Starts redis-server (on the same port as before after a restart) and waits until it
    /// answers; false with why set when redis-server is missing or does not come up.
    bool Start(std::string& why);
    /// Shuts the server down cleanly (SIGTERM: it flushes the append-only file) and waits, at
    /// most ten seconds before it kills it.
    void Stop();
    /// Kills the server at once (SIGKILL) and waits.
    void Kill();
    int Port() const { return port_; }
    /// Chooses the port before the first Start (otherwise a free one is picked).
    void UsePort(int port) { port_ = port; }
    const std::filesystem::path& Directory() const { return directory_; }
    bool Running() const { return pid_ > 0; }

    /// A TCP port on 127.0.0.1 that nothing listens on right now.
    static int FreePort();
    /// Whether a TCP port on 127.0.0.1 can be bound right now.
    static bool PortIsFree(int port);

private:
    void Wait();

    std::filesystem::path directory_;
    std::filesystem::path configFile_;
    std::vector<std::string> extraArguments_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace board
