#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace bench {

/// The board benchmark's clients: many HTTP/1.1 connections driven by a few threads (epoll, no
/// thread per client), so that the clients take little of the machine and the server measured,
/// not the clients, sets the pace. Each client sends its requests one after another, the next as
/// soon as the answer to the last has arrived whole, on a kept connection or on a new
/// connection each (then asking the server to close it).
class LoadClients {
public:
    /// The bytes of request number step of client, without the Connection header and the blank
    /// line that ends the head (the body, when there is one, comes after; see Request).
    struct Request {
        std::string head;  ///< request line and headers, each ending in CR LF
        std::string body;
    };
    using MakeRequest = std::function<Request(int client, int step)>;

    struct Result {
        std::vector<double> latenciesMs;  ///< one per answered or failed request
        int failures = 0;                 ///< no answer, or an answer ok refused
        double seconds = 0;
    };

    LoadClients(int port, int clients, int perClient, bool keepAlive, int threads, MakeRequest make,
                std::function<bool(int status)> ok)
        : port_(port),
          clients_(clients),
          perClient_(perClient),
          keepAlive_(keepAlive),
          threads_(std::max(1, threads)),
          make_(std::move(make)),
          ok_(std::move(ok)) {}

    /// Runs every client to its last request; onThreadStart runs first on each client thread
    /// (to pin it to cores).
    Result Run(const std::function<void()>& onThreadStart) {
        std::vector<Result> parts(static_cast<std::size_t>(threads_));
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (int t = 0; t < threads_; ++t) {
            threads.emplace_back([&, t] {
                onThreadStart();
                Drive(t, parts[static_cast<std::size_t>(t)]);
            });
        }
        for (auto& thread : threads) thread.join();
        Result all;
        all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (auto& part : parts) {
            all.latenciesMs.insert(all.latenciesMs.end(), part.latenciesMs.begin(), part.latenciesMs.end());
            all.failures += part.failures;
        }
        return all;
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Connection {
        int client = 0;
        int step = 0;
        int fd = -1;
        bool connecting = false;
        std::string out;
        std::size_t sent = 0;
        std::string in;
        Clock::time_point started{};
    };

    static constexpr auto RequestTimeout = std::chrono::seconds(10);

    void Drive(int thread, Result& result) {
        const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
        std::vector<Connection> connections;
        for (int client = thread; client < clients_; client += threads_) {
            connections.emplace_back();
            connections.back().client = client;
        }
        int running = 0;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (perClient_ > 0 && Begin(epoll, connections[i], i, result)) ++running;
        }
        epoll_event events[64];
        while (running > 0) {
            const int count = ::epoll_wait(epoll, events, 64, 100);
            for (int e = 0; e < count; ++e) {
                const std::size_t index = events[e].data.u64;
                if (!Progress(epoll, connections[index], index, result)) --running;
            }
            const auto now = Clock::now();
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& connection = connections[i];
                if (connection.fd >= 0 && now - connection.started > RequestTimeout &&
                    !Fail(epoll, connection, i, result))
                    --running;
            }
        }
        ::close(epoll);
    }

    // Sends the connection's next request, on a new socket when it has none; false when the
    // client has sent all of its requests.
    bool Begin(int epoll, Connection& connection, std::size_t index, Result& result) {
        while (connection.step < perClient_) {
            if (connection.fd < 0 && !Open(epoll, connection, index)) {
                result.failures += 1;
                result.latenciesMs.push_back(0);
                ++connection.step;
                continue;
            }
            const Request request = make_(connection.client, connection.step);
            connection.out = request.head + (keepAlive_ ? "" : "Connection: close\r\n") + "\r\n" + request.body;
            connection.sent = 0;
            connection.in.clear();
            connection.started = Clock::now();
            if (!connection.connecting) Write(connection);
            Watch(epoll, connection, index, EPOLL_CTL_MOD);
            return true;
        }
        if (connection.fd >= 0) Drop(epoll, connection);  // done: the server's thread or slot is free again
        return false;
    }

    bool Open(int epoll, Connection& connection, std::size_t index) {
        connection.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (connection.fd < 0) return false;
        int yes = 1;
        ::setsockopt(connection.fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port_));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int done = ::connect(connection.fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        if (done != 0 && errno != EINPROGRESS) {
            ::close(connection.fd);
            connection.fd = -1;
            return false;
        }
        connection.connecting = done != 0;
        Watch(epoll, connection, index, EPOLL_CTL_ADD);
        return true;
    }

    void Watch(int epoll, Connection& connection, std::size_t index, int operation) {
        epoll_event event{};
        const bool writing = connection.connecting || connection.sent < connection.out.size();
        event.events = writing ? EPOLLIN | EPOLLOUT : EPOLLIN;
        event.data.u64 = index;
        ::epoll_ctl(epoll, operation, connection.fd, &event);
    }

    bool Write(Connection& connection) {
        while (connection.sent < connection.out.size()) {
            const ssize_t n = ::send(connection.fd, connection.out.data() + connection.sent,
                                     connection.out.size() - connection.sent, MSG_NOSIGNAL);
            if (n > 0) {
                connection.sent += static_cast<std::size_t>(n);
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        }
        return true;
    }

    // Moves the connection on after an event; false when its client has finished.
    bool Progress(int epoll, Connection& connection, std::size_t index, Result& result) {
        if (connection.fd < 0) return true;
        if (connection.connecting) {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(connection.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) return Fail(epoll, connection, index, result);
            connection.connecting = false;
        }
        if (!Write(connection)) return Fail(epoll, connection, index, result);
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                connection.in.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
            // Closed by the server: an answer that ended with the connection, or none.
            return Answered(connection) ? Finish(epoll, connection, index, result, true)
                                        : Fail(epoll, connection, index, result);
        }
        if (Answered(connection)) return Finish(epoll, connection, index, result, !keepAlive_);
        Watch(epoll, connection, index, EPOLL_CTL_MOD);
        return true;
    }

    // Whether a whole answer has arrived (its head and the Content-Length it announces).
    static bool Answered(const Connection& connection) {
        const std::size_t headEnd = connection.in.find("\r\n\r\n");
        if (headEnd == std::string::npos) return false;
        std::size_t length = 0;
        std::string head = connection.in.substr(0, headEnd);
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        if (const std::size_t at = head.find("\r\ncontent-length:"); at != std::string::npos) {
            length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
        }
        return connection.in.size() >= headEnd + 4 + length;
    }

    bool Finish(int epoll, Connection& connection, std::size_t index, Result& result, bool close) {
        const int status = std::atoi(connection.in.c_str() + connection.in.find(' ') + 1);
        result.latenciesMs.push_back(Elapsed(connection));
        if (!ok_(status)) result.failures += 1;
        if (close) Drop(epoll, connection);
        ++connection.step;
        return Begin(epoll, connection, index, result);
    }

    bool Fail(int epoll, Connection& connection, std::size_t index, Result& result) {
        result.latenciesMs.push_back(Elapsed(connection));
        result.failures += 1;
        Drop(epoll, connection);
        ++connection.step;
        return Begin(epoll, connection, index, result);
    }

    static double Elapsed(const Connection& connection) {
        return std::chrono::duration<double, std::milli>(Clock::now() - connection.started).count();
    }

    static void Drop(int epoll, Connection& connection) {
        ::epoll_ctl(epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
        ::close(connection.fd);
        connection.fd = -1;
        connection.connecting = false;
    }

    int port_;
    int clients_;
    int perClient_;
    bool keepAlive_;
    int threads_;
    MakeRequest make_;
    std::function<bool(int status)> ok_;
};

}  // namespace bench
