/*
 * Runs one redis-server as a child process. Start forks and execs it, then polls it with PING
 * until it answers; Stop and Kill end it and collect its exit status. They share pid_, which is
 * above zero from the fork until the child has been waited for, so that no signal goes to a
 * process id the system may have given to another process. The port is kept once chosen, so
 * stopping and starting again brings the server back at the same address and directory.
 */
#include "board/RedisProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "board/RedisConnection.h"

namespace board {
namespace {

// Tries each colon-separated entry in turn; min turns the npos after the last colon into the
// length. With "/usr/bin:/bin" the first end is 8 and start becomes 9; the second end is 13, start
// becomes 14 and the loop ends.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        const std::string candidate = directories.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

RedisProcess::RedisProcess(std::filesystem::path directory, std::filesystem::path configFile,
                           std::vector<std::string> extraArguments)
    : directory_(std::move(directory)), configFile_(std::move(configFile)), extraArguments_(std::move(extraArguments)) {
    std::filesystem::create_directories(directory_);
}

RedisProcess::~RedisProcess() { Stop(); }

int RedisProcess::FreePort() {
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick an unused port, which getsockname then reads back. Closing the
    // socket gives the port up again, so the number is not reserved; 0 comes back when either call
    // fails.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(socketFd);
    return port;
}

bool RedisProcess::PortIsFree(int port) {
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // The bind itself is the test; the socket never listens, and closing it releases the port for
    // the caller.
    const bool free = ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socketFd);
    return free;
}

bool RedisProcess::Start(std::string& why) {
    if (!OnPath("redis-server")) {
        why = "redis-server is not installed (Debian package redis-server; scripts/install-deps.sh installs it)";
        return false;
    }
    // Picked only while unset, so a port from UsePort or an earlier Start stays.
    if (port_ == 0) port_ = FreePort();
    std::vector<std::string> words{"redis-server",
                                   "--port",
                                   std::to_string(port_),
                                   "--bind",
                                   "127.0.0.1",
                                   "--dir",
                                   directory_.string(),
                                   "--appendonly",
                                   "yes",
                                   "--save",
                                   "",
                                   "--daemonize",
                                   "no",
                                   "--logfile",
                                   (directory_ / "redis.log").string()};
    // Redis takes a configuration file only as its first argument, and the options after it
    // override what it says.
    if (!configFile_.empty()) words.insert(words.begin() + 1, configFile_.string());
    words.insert(words.end(), extraArguments_.begin(), extraArguments_.end());
    // Made before the fork: a child of a process with other threads may only exec, since another
    // thread may have held the allocator's lock at the fork.
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must not change or go away before the
    // exec.
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    // execvp returns only on failure. _exit then ends the child without running the exit handlers
    // or flushing the buffers it copied from the parent.
    if (pid_ == 0) {
        ::execvp("redis-server", argv.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        why = "cannot start redis-server";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            RedisConnection probe("127.0.0.1", port_, std::chrono::milliseconds(500));
            // Loading a large append-only file answers LOADING until it is done.
            if (probe.Command({"PING"}).text == "PONG") return true;
        } catch (const RedisError&) {}
        // A server that has died is noticed here at once instead of after the full ten seconds.
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why = "redis-server exited at start; see " + (directory_ / "redis.log").string();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    why = "redis-server did not answer within 10 s on port " + std::to_string(port_);
    // The child still runs at this point, so it is ended before the failure is reported.
    Kill();
    return false;
}

void RedisProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // A clean shutdown flushes the append-only file in milliseconds; a server that has not gone
    // after ten seconds (seen once with a cluster replica that had just rejoined, which logged
    // no SIGTERM at all) is killed, so that stopping never hangs a test program.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // With WNOHANG, 0 means that the child is still running; its exit is collected by the call
    // that ends the loop.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            Wait();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

void RedisProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Wait();
}

void RedisProcess::Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace board
