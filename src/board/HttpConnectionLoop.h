#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "board/EventLoop.h"
#include "board/HttpRequestFramer.h"
#include "board/RequestStream.h"

namespace board {

/// The service's connections. A few loop threads (threads, about one per core) each hold their
/// share of the connections on an epoll of their own; the loop that finds a connection readable
/// reads what has arrived without blocking and, only once a request is whole, answers it in a
/// fiber of its own, on that same thread: while the answer waits for Redis the fiber is
/// suspended and the loop serves its other connections, and the fiber goes on when the loop has
/// read the reply (the loop's own Redis connections are on its epoll too). So a request, its
/// Redis calls and its answer never cross threads, and a client that sends or reads slowly holds
/// a connection slot, never a thread, and only until its deadline: a request must arrive whole
/// within requestTimeout of its first byte, an answer be taken within writeTimeout, an idle
/// connection closes after idleTimeout. One more thread accepts connections and enforces the
/// deadlines. One address may hold at most maxConnectionsPerAddress connections (the trusted
/// proxy, through which every client comes, is not bound), and all together at most
/// maxConnections; a connection over either bound is answered 429 or 503 and closed at once. A
/// request over the framer's bounds is refused as soon as that shows, and the connection closes
/// after a short drain, so no later request is ever read out of an old body.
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
    /// closeAfter asks it to say so in its answer. Called in a fiber of a loop thread.
    using Handler = std::function<bool(RequestStream& stream, bool closeAfter)>;

    HttpConnectionLoop(Settings settings, Handler handler);
    ~HttpConnectionLoop();
    HttpConnectionLoop(const HttpConnectionLoop&) = delete;
    HttpConnectionLoop& operator=(const HttpConnectionLoop&) = delete;

    /// Listens on address:port (0 picks a free port); false when it cannot.
    bool Bind(const std::string& address, int port);
    int Port() const { return port_; }
    /// Serves until Stop (on the calling thread, with the loop threads it starts); the requests
    /// begun by then are answered first.
    void Run();
    /// Makes Run return; safe from any thread, also before Run.
    void Stop();
    bool Running() const { return running_; }

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void AcceptAll();
    void Admit(int socket, const std::string& address, int port);
    /// A loop thread: serves the connections of loop until Stop, then finishes what it began.
    void Work(EventLoop& loop);
    /// Takes the connection of an event for this thread; nothing when another thread holds it
    /// (that one serves it again) or it has closed.
    Connection* Take(std::uint64_t id);
    /// Serves a taken connection, then releases it; a connection that closed meanwhile is gone.
    void ServeAndRelease(Connection& connection);
    /// Arms a taken connection again and lets it go (serving it again first when an event for
    /// it came while it was taken).
    void Release(Connection& connection);
    /// Reads once and answers every whole request received; false when the connection closed.
    bool Serve(Connection& connection);
    bool Receive(Connection& connection);
    /// Frames what was received: true with a whole request taken out of it.
    bool Frame(Connection& connection);
    /// Answers the request taken; false when the connection closed afterwards.
    bool Answer(Connection& connection);
    void RefuseAndDrain(Connection& connection, int status, const std::string& code, const std::string& message);
    void Close(Connection& connection);
    void Sweep();
    void Expire(Connection& connection);
    void LogRefusedConnection(const std::string& address, const char* why);

    Settings settings_;
    Handler handler_;
    int listening_ = -1;
    int acceptEpoll_ = -1;  ///< the listening socket and the stop signal, for the accepting thread
    std::vector<std::unique_ptr<EventLoop>> loops_;  ///< each with its connections and the stop signal
    int stop_ = -1;                                  ///< an eventfd written once by Stop and never read
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};

    // Touched by the accepting thread only.
    bool acceptPaused_ = false;
    Clock::time_point acceptResumes_{};
    Clock::time_point lastSweep_{};
    Clock::time_point lastRefusalLog_{};
    int unloggedRefusals_ = 0;

    // A connection's own fields belong to the thread that has taken it (its loop's thread, or the
    // accepting thread at a deadline); the table and the takings are under mutex_.
    std::mutex mutex_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, int> perAddress_;
    std::vector<std::thread> workers_;
};

}  // namespace board
