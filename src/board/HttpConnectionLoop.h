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

#include "board/HttpRequestFramer.h"
#include "board/RequestStream.h"

namespace board {

/// The service's connections. The request threads wait on the connections themselves (epoll,
/// each connection armed for one thread at a time): the thread that finds one readable reads
/// what has arrived without blocking, and only once a request is whole answers it, on that same
/// thread, so a request costs no hand-over between threads. A client that sends slowly
/// therefore holds a connection slot, never a thread, and only until its deadline: a request
/// must arrive whole within requestTimeout of its first byte, an idle connection closes after
/// idleTimeout. One more thread accepts connections and enforces the deadlines. One address may
/// hold at most maxConnectionsPerAddress connections (the trusted proxy, through which every
/// client comes, is not bound), and all together at most maxConnections; a connection over
/// either bound is answered 429 or 503 and closed at once. A request over the framer's bounds is
/// refused as soon as that shows, and the connection closes after a short drain, so no later
/// request is ever read out of an old body.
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
    /// A request thread: waits for a readable connection and serves it.
    void Work();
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
    int epoll_ = -1;        ///< the connections and the stop signal, for the request threads
    int stop_ = -1;         ///< an eventfd written once by Stop and never read
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};

    // Touched by the accepting thread only.
    bool acceptPaused_ = false;
    Clock::time_point acceptResumes_{};
    Clock::time_point lastSweep_{};
    Clock::time_point lastRefusalLog_{};
    int unloggedRefusals_ = 0;

    // A connection's own fields belong to the thread that has taken it (a request thread, or the
    // accepting thread at a deadline); the table and the takings are under mutex_.
    std::mutex mutex_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, int> perAddress_;
    std::vector<std::thread> workers_;
};

}  // namespace board
