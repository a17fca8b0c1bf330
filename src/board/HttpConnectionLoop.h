#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "board/HttpRequestFramer.h"
#include "board/RequestStream.h"

namespace board {

/// The service's connections: one thread accepts and reads every connection without blocking
/// (epoll), and only a request received in full goes to one of the request threads. A client
/// that sends slowly therefore holds a connection slot, never a thread, and only until its
/// deadline: a request must arrive whole within requestTimeout of its first byte, an idle
/// connection closes after idleTimeout. One address may hold at most
/// maxConnectionsPerAddress connections (the trusted proxy, through which every client comes,
/// is not bound), and all together at most maxConnections; a connection over either bound is
/// answered 429 or 503 and closed at once. A request over the framer's bounds is refused as
/// soon as that shows, and the connection closes after a short drain, so no later request is
/// ever read out of an old body.
class HttpConnectionLoop {
public:
    struct Settings {
        HttpRequestFramer::Limits framing;
        int threads = 16;
        int maxConnections = 1024;
        int maxConnectionsPerAddress = 32;
        std::string unboundedAddress;  ///< the trusted proxy's address, when there is one
        std::chrono::milliseconds requestTimeout{10000};
        std::chrono::milliseconds idleTimeout{5000};
        std::chrono::milliseconds writeTimeout{5000};
    };
    /// Answers the one request in stream; false when the connection should close afterwards.
    /// closeAfter asks it to say so in its answer. Called on a request thread.
    using Handler = std::function<bool(RequestStream& stream, bool closeAfter)>;

    HttpConnectionLoop(Settings settings, Handler handler);
    ~HttpConnectionLoop();
    HttpConnectionLoop(const HttpConnectionLoop&) = delete;
    HttpConnectionLoop& operator=(const HttpConnectionLoop&) = delete;

    /// Listens on address:port (0 picks a free port); false when it cannot.
    bool Bind(const std::string& address, int port);
    int Port() const { return port_; }
    /// Serves until Stop (on the calling thread, with the request threads it starts).
    void Run();
    /// Makes Run return; safe from any thread, also before Run.
    void Stop();
    bool Running() const { return running_; }

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void AcceptAll();
    void Admit(int socket, const std::string& address, int port);
    void OnReadable(Connection& connection);
    void Frame(Connection& connection);
    void RefuseAndDrain(Connection& connection, int status, const std::string& code, const std::string& message);
    void Close(Connection& connection);
    void Sweep();
    void TakeBack();
    void Work();
    void Wake();
    void LogRefusedConnection(const std::string& address, const char* why);

    Settings settings_;
    Handler handler_;
    int listening_ = -1;
    int epoll_ = -1;
    int wake_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};

    // Touched by the loop's thread only.
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, int> perAddress_;
    bool acceptPaused_ = false;
    Clock::time_point acceptResumes_{};
    Clock::time_point lastSweep_{};
    Clock::time_point lastRefusalLog_{};
    int unloggedRefusals_ = 0;

    // Shared with the request threads.
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Connection*> work_;
    std::vector<Connection*> answered_;
    std::vector<std::thread> workers_;
};

}  // namespace board
