/*
 * Accepts TCP connections on one thread and serves them on several epoll loops, passing each whole
 * request to the handler inside a fiber. Admit gives a connection to one loop, where an event
 * leads through Take, Serve, Receive, Frame and Answer, and Release arms it for the next event.
 * The connection table, the per-address counts and the taken and missed flags are shared under
 * mutex_; once in the table, a connection's other fields are changed by its taker alone. Sweep, on
 * the accepting thread, takes connections past their deadline and closes them or answers 408. Bind
 * comes before Run, and Stop wakes the threads through one eventfd.
 */
#include "board/HttpConnectionLoop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace board {
namespace {

// After a refusal the connection is read and thrown away for a moment, so that the client
// reads the answer instead of a reset; a client that keeps sending is cut off.
constexpr std::size_t DrainLimitBytes = 256 * 1024;
constexpr std::chrono::milliseconds DrainTime{1000};
// A deadline is noticed only at a sweep, so a connection may outlive it by up to about two
// intervals: a sweep skipped at 49 ms is followed by a wait of up to 50 ms more.
constexpr std::chrono::milliseconds SweepInterval{50};
constexpr std::chrono::milliseconds TickInterval{10};
constexpr std::chrono::milliseconds AcceptPause{100};
constexpr std::size_t ReadChunkBytes = 16384;

const char* StatusText(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 408: return "Request Timeout";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 417: return "Expectation Failed";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Error";
    }
}

// A whole answer that closes the connection, in the service's error form.
std::string ClosingAnswer(int status, const std::string& code, const std::string& message,
                          const char* retryAfter = nullptr) {
    const std::string body = nlohmann::json{{"error", code}, {"message", message}}.dump();
    std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n";
    answer += "Content-Type: application/json\r\nConnection: close\r\n";
    if (retryAfter != nullptr) answer += std::string("Retry-After: ") + retryAfter + "\r\n";
    // The length is taken from the dumped JSON, after escaping, so it matches the bytes that
    // follow.
    answer += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return answer;
}

// Sends what the socket takes now; the answers sent this way are small, and a client that
// cannot take them is not waited for.
void SendNow(int socket, const std::string& bytes) {
    (void)::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Gives the numeric address as text and the port in host order. For a family other than IPv4 and
// IPv6 the text is empty and the port 0.
std::string PeerText(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    port = 0;
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return text;
}

// Connections the process can hold: its descriptor limit, less a margin for Redis and files.
int DescriptorRoom() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
    // A limit of 1024 gives 896; a limit of 100 would give -28 and is raised to 16. Without a
    // usable limit the bound is 1048576, so the configured maximum normally decides.
    return std::max(16, static_cast<int>(limit.rlim_cur) - 128);
}

}  // namespace

struct HttpConnectionLoop::Connection {
    // Idle: no byte of the next request has come. Reading: a request has begun or is being
    // answered. Draining: refused, with input thrown away until the connection closes; no path
    // leads back from it.
    enum class State { Idle, Reading, Draining };

    Connection(std::uint64_t key, int socket, std::string peer, int peerPort, HttpRequestFramer::Limits limits,
               EventLoop& home)
        : id(key), fd(socket), address(std::move(peer)), port(peerPort), framer(limits), loop(home) {}

    // Events carry this id and not a pointer or descriptor: ids are not reused, so a late event
    // for a closed connection finds nothing in the table, while a descriptor number may already
    // belong to another client.
    std::uint64_t id;
    // The struct has no destructor that closes this, so whoever removes a connection from the
    // table closes the descriptor as well.
    int fd;
    std::string address;
    int port;
    // Bytes not yet cut into requests. The framer keeps offsets into this string, so erasing from
    // its front must go together with a Reset of the framer.
    std::string received;
    HttpRequestFramer framer;
    EventLoop& loop;  // whose epoll and thread serve it
    State state = State::Idle;
    // What it limits depends on the state: the wait for a first byte, the arrival of the whole
    // request, or the drain. It is not looked at while the connection is taken.
    Clock::time_point deadline{};
    std::string request;  // the request being answered
    std::size_t drained = 0;
    // Under the loop's mutex: a thread has taken the connection; and an event for it came while
    // it was taken, so the taker serves it once more before letting it go.
    bool taken = false;
    bool missed = false;
};

// Failure is not reported here: if a descriptor cannot be made or registered, stop_ ends up as -1,
// which makes Bind return false.
HttpConnectionLoop::HttpConnectionLoop(Settings settings, Handler handler)
    : settings_(std::move(settings)), handler_(std::move(handler)) {
    settings_.maxConnections = std::min(settings_.maxConnections, DescriptorRoom());
    settings_.threads = std::max(1, settings_.threads);
    acceptEpoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event stop{};
    stop.events = EPOLLIN;
    stop.data.u64 = 0;  // connection ids start at 1
    bool usable = stop_ >= 0 && acceptEpoll_ >= 0 && ::epoll_ctl(acceptEpoll_, EPOLL_CTL_ADD, stop_, &stop) == 0;
    for (int i = 0; i < settings_.threads && usable; ++i) {
        loops_.push_back(std::make_unique<EventLoop>());
        // The one eventfd is registered with each loop's epoll, so a single write wakes them all;
        // as nobody reads it, no loop can use up the signal before another has seen it.
        usable = loops_.back()->Usable() && ::epoll_ctl(loops_.back()->Epoll(), EPOLL_CTL_ADD, stop_, &stop) == 0;
    }
    if (!usable && stop_ >= 0) {
        ::close(stop_);
        stop_ = -1;
    }
}

// Stop only signals and joins nothing, so Run must have returned before this: its threads would
// still be using the descriptors closed here.
HttpConnectionLoop::~HttpConnectionLoop() {
    Stop();
    for (auto& [id, connection] : connections_) ::close(connection->fd);
    for (const int fd : {listening_, stop_, acceptEpoll_}) {
        if (fd >= 0) ::close(fd);
    }
}

bool HttpConnectionLoop::Bind(const std::string& address, int port) {
    if (acceptEpoll_ < 0 || stop_ < 0) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    // Addresses are tried in the resolver's order and the first that both binds and listens is
    // kept; a family the host cannot open is passed over.
    for (addrinfo* candidate = found; candidate != nullptr && listening_ < 0; candidate = candidate->ai_next) {
        const int fd = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                candidate->ai_protocol);
        if (fd < 0) continue;
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, candidate->ai_addr, candidate->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
            listening_ = fd;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (listening_ < 0) return false;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listening_, reinterpret_cast<sockaddr*>(&bound), &length);
    // Asked back from the socket because port 0 lets the kernel choose; only the port is kept, the
    // address text is dropped.
    PeerText(bound, port_);
    epoll_event listen{};
    listen.events = EPOLLIN;
    listen.data.fd = listening_;
    return ::epoll_ctl(acceptEpoll_, EPOLL_CTL_ADD, listening_, &listen) == 0;
}

// The calling thread becomes the accepting thread. The stop event needs no case of its own in the
// loop, as waking the wait is all it has to do. stopping_ is not cleared again, so after a Stop
// the accept loop is not entered by a later Run either.
void HttpConnectionLoop::Run() {
    if (listening_ < 0) return;
    running_ = true;
    // The lambda refers to the element inside loops_, so that vector must not change after the
    // constructor has filled it.
    for (auto& loop : loops_) workers_.emplace_back([this, &loop] { Work(*loop); });
    epoll_event events[16];
    while (!stopping_) {
        const int count = ::epoll_wait(acceptEpoll_, events, 16, static_cast<int>(SweepInterval.count()));
        for (int i = 0; i < count; ++i) {
            if (events[i].data.fd == listening_) AcceptAll();
        }
        Sweep();
    }
    // Each worker returns only when its loop has no fiber left, which is how requests already
    // begun get their answers before Run ends.
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    running_ = false;
}

void HttpConnectionLoop::Stop() {
    // Set before the write. The other way round, a loop could wake, drop the signal from its
    // epoll, still read false here and then wait without a limit.
    stopping_ = true;
    const std::uint64_t one = 1;
    if (stop_ >= 0) (void)::write(stop_, &one, sizeof one);
}

void HttpConnectionLoop::AcceptAll() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listening_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            int port = 0;
            const std::string address = PeerText(peer, port);
            Admit(fd, address, port);
            continue;
        }
        // An interrupted call or a client that gave up in the queue says nothing about the next
        // one, so accepting goes on. An empty queue (EAGAIN) reaches the return below.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors: stop watching the listening socket for a moment rather than
            // spin on it; the waiting connections stay in the kernel's queue.
            std::fprintf(stderr, "vellix-board: cannot accept connections: out of file descriptors\n");
            ::epoll_ctl(acceptEpoll_, EPOLL_CTL_DEL, listening_, nullptr);
            // Sweep puts the listening socket back once AcceptPause has passed.
            acceptPaused_ = true;
            acceptResumes_ = Clock::now() + AcceptPause;
        }
        return;
    }
}

void HttpConnectionLoop::Admit(int socket, const std::string& address, int port) {
    // Small answers go out at once instead of being held back until earlier data is acknowledged.
    int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // The exempt address still counts towards maxConnections, and its connections are counted in
    // perAddress_ too, so that Close can treat all addresses alike.
    const bool bounded = address != settings_.unboundedAddress;
    const char* refusal = nullptr;
    std::string answer;
    // Held until the socket is registered with its loop: an event may fire at once on the loop's
    // thread, and Take then waits here and finds the table and the counts complete.
    std::unique_lock lock(mutex_);
    if (static_cast<int>(connections_.size()) >= settings_.maxConnections) {
        refusal = "the service holds all the connections it can";
        answer = ClosingAnswer(503, "busy", "the service is busy; try again shortly", "1");
    } else if (bounded && perAddress_[address] >= settings_.maxConnectionsPerAddress) {
        refusal = "too many connections from its address";
        answer = ClosingAnswer(429, "too_many_connections", "too many connections from this address", "1");
    }
    if (refusal != nullptr) {
        // Looking up a count creates a zero entry; it is removed so that refused addresses do not
        // pile up in the table.
        if (perAddress_[address] == 0) perAddress_.erase(address);
        lock.unlock();
        // What the client already sent is read first, so that closing does not reset the answer.
        char discard[ReadChunkBytes];
        (void)::recv(socket, discard, sizeof discard, MSG_DONTWAIT);
        // Sent after the lock is released, so the loop threads do not wait on a refusal's socket
        // calls.
        SendNow(socket, answer);
        ::shutdown(socket, SHUT_WR);
        ::close(socket);
        LogRefusedConnection(address, refusal);
        return;
    }
    const std::uint64_t id = nextId_++;
    // Consecutive ids spread connections evenly: with 4 loops, ids 1, 2, 3, 4 go to loops 1, 2, 3,
    // 0.
    EventLoop& loop = *loops_[id % loops_.size()];
    auto connection = std::make_unique<Connection>(id, socket, address, port, settings_.framing, loop);
    // A client that connects and sends nothing is held to the idle time; the request time starts
    // with its first byte.
    connection->deadline = Clock::now() + settings_.idleTimeout;
    epoll_event event{};
    // One event, then silence until Release arms the socket again; otherwise unread bytes would
    // keep waking the loop while the handler's fiber is suspended.
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.u64 = id;
    connections_.emplace(id, std::move(connection));
    ++perAddress_[address];
    if (::epoll_ctl(loop.Epoll(), EPOLL_CTL_ADD, socket, &event) != 0) {
        connections_.erase(id);
        if (--perAddress_[address] <= 0) perAddress_.erase(address);
        ::close(socket);
    }
}

void HttpConnectionLoop::LogRefusedConnection(const std::string& address, const char* why) {
    // One line a second at most: a flood of connections must not become a flood of log lines.
    const auto now = Clock::now();
    // With 40 refusals within one second, the first is logged and 39 are counted; the next refusal
    // after that second prints the 39.
    if (now - lastRefusalLog_ < std::chrono::seconds(1)) {
        ++unloggedRefusals_;
        return;
    }
    std::fprintf(stderr, "vellix-board: refused a connection from %s: %s (and %d more since the last such line)\n",
                 address.c_str(), why, unloggedRefusals_);
    lastRefusalLog_ = now;
    unloggedRefusals_ = 0;
}

void HttpConnectionLoop::Work(EventLoop& loop) {
    const auto onConnection = [&](std::uint64_t id) {
        if (id == 0) {
            // The stop signal, which stays readable: seen once, it is no longer watched here.
            ::epoll_ctl(loop.Epoll(), EPOLL_CTL_DEL, stop_, nullptr);
            return;
        }
        // After Stop no new work is begun: events are ignored and only fibers already running are
        // finished.
        if (stopping_) return;
        if (Connection* connection = Take(id)) loop.Spawn([this, connection] { ServeAndRelease(*connection); });
    };
    // While fibers wait, the loop looks up now and then for their deadlines.
    while (!stopping_ || loop.Busy() > 0) {
        // With no fiber waiting there is no deadline to look after, so -1 is passed and the next
        // event, the stop signal included, moves the loop on.
        loop.Turn(loop.Busy() > 0 ? static_cast<int>(TickInterval.count()) : -1, onConnection);
    }
}

// The pointer stays valid after the lock is let go: the table holds connections by unique_ptr, so
// a rehash does not move them, and only the taker closes one.
HttpConnectionLoop::Connection* HttpConnectionLoop::Take(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto found = connections_.find(id);
    if (found == connections_.end()) return nullptr;
    Connection& connection = *found->second;
    if (connection.taken) {
        connection.missed = true;
        return nullptr;
    }
    connection.taken = true;
    return &connection;
}

void HttpConnectionLoop::ServeAndRelease(Connection& connection) {
    if (Serve(connection)) Release(connection);
}

void HttpConnectionLoop::Release(Connection& connection) {
    for (;;) {
        // Armed again before it is let go: an event that comes meanwhile finds it taken and
        // leaves a note, and it is served once more here.
        epoll_event event{};
        event.events = EPOLLIN | EPOLLONESHOT;
        event.data.u64 = connection.id;
        ::epoll_ctl(connection.loop.Epoll(), EPOLL_CTL_MOD, connection.fd, &event);
        {
            std::lock_guard lock(mutex_);
            // The check and the clearing of taken share one lock with Take. If they were apart, an
            // event between them could set missed on a connection nobody would serve again, its
            // one-shot event already spent.
            if (!connection.missed) {
                // Clearing this under the mutex also hands the fields written while serving to
                // whichever thread takes the connection next, and lets Sweep read the deadline.
                connection.taken = false;
                return;
            }
            connection.missed = false;
        }
        // The event behind the note has used up the arming, so after serving, the loop goes round
        // to arm the socket once more.
        if (!Serve(connection)) return;  // closed, and gone
    }
}

// Reads once per event, so a client with much to send cannot hold the loop; epoll reports what is
// left as soon as Release arms the socket. Several pipelined requests in that one read are
// answered in order. A draining connection skips the loop altogether.
bool HttpConnectionLoop::Serve(Connection& connection) {
    if (!Receive(connection)) return false;
    while (connection.state == Connection::State::Reading && Frame(connection)) {
        if (!Answer(connection)) return false;
    }
    return true;
}

bool HttpConnectionLoop::Receive(Connection& connection) {
    char buffer[ReadChunkBytes];
    const ssize_t count = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // Nothing to read is normal here: when Release serves again, an earlier read may already have
    // emptied the socket.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    // Zero means the peer has ended its side; a request it left half sent is dropped with the
    // connection.
    if (count <= 0) {
        Close(connection);
        return false;
    }
    if (connection.state == Connection::State::Draining) {
        connection.drained += static_cast<std::size_t>(count);
        // Full reads of 16384 bytes reach exactly 262144 at the sixteenth, which is still allowed;
        // the seventeenth closes the connection.
        if (connection.drained <= DrainLimitBytes) return true;
        Close(connection);
        return false;
    }
    if (connection.state == Connection::State::Idle) {
        connection.state = Connection::State::Reading;
        // Set at the first byte only. Later bytes do not extend it, so sending a byte now and then
        // gains a client no time.
        connection.deadline = Clock::now() + settings_.requestTimeout;
    }
    connection.received.append(buffer, static_cast<std::size_t>(count));
    return true;
}

bool HttpConnectionLoop::Frame(Connection& connection) {
    switch (connection.framer.Feed(connection.received)) {
        case HttpRequestFramer::Result::NeedMore:
            // The framer says yes once per request at most, so the interim answer is not repeated
            // at each later read.
            if (connection.framer.TakeContinueRequest()) SendNow(connection.fd, "HTTP/1.1 100 Continue\r\n\r\n");
            return false;
        case HttpRequestFramer::Result::Refused:
            std::fprintf(stderr, "vellix-board: refused a request from %s while reading it: %d %s\n",
                         connection.address.c_str(), connection.framer.RefusalStatus(),
                         connection.framer.RefusalCode().c_str());
            RefuseAndDrain(connection, connection.framer.RefusalStatus(), connection.framer.RefusalCode(),
                           connection.framer.RefusalMessage());
            return false;
        case HttpRequestFramer::Result::Complete: break;
    }
    // The order matters: Reset forgets both the request and the consumed count. If 300 bytes came
    // and the first request took 120, the 180 left are framed next from offset 0.
    connection.request = connection.framer.Request();
    connection.received.erase(0, connection.framer.Consumed());
    connection.framer.Reset();
    return true;
}

bool HttpConnectionLoop::Answer(Connection& connection) {
    RequestStream stream(connection.fd, std::move(connection.request), connection.address, connection.port,
                         settings_.writeTimeout);
    connection.request.clear();
    // The handler may suspend this fiber. The connection stays taken meanwhile, so neither another
    // event nor Sweep can touch or close it.
    const bool keep = handler_(stream, stopping_);
    // Flush is evaluated first, so the answer is sent even when the handler wants the connection
    // closed or the service is stopping.
    if (!stream.Flush() || !keep || stopping_) {
        Close(connection);
        return false;
    }
    // A client may send its next request before the answer to this one (pipelining).
    const bool more = !connection.received.empty();
    // Leftover bytes belong to a request already begun, so it gets the request time from now, and
    // Serve frames it without waiting for another event.
    connection.state = more ? Connection::State::Reading : Connection::State::Idle;
    connection.deadline = Clock::now() + (more ? settings_.requestTimeout : settings_.idleTimeout);
    return true;
}

void HttpConnectionLoop::RefuseAndDrain(Connection& connection, int status, const std::string& code,
                                        const std::string& message) {
    SendNow(connection.fd, ClosingAnswer(status, code, message));
    ::shutdown(connection.fd, SHUT_WR);
    connection.state = Connection::State::Draining;
    connection.deadline = Clock::now() + DrainTime;
    // No request will be framed from these bytes any more, so their memory is given back during
    // the drain.
    connection.received.clear();
    connection.received.shrink_to_fit();
}

// For the thread that has taken the connection. The reference is dead afterwards, which is why
// callers pass false up to ServeAndRelease and do not touch it again.
void HttpConnectionLoop::Close(Connection& connection) {
    std::lock_guard lock(mutex_);
    ::epoll_ctl(connection.loop.Epoll(), EPOLL_CTL_DEL, connection.fd, nullptr);
    ::close(connection.fd);
    // Mirrors the count made in Admit; an address with no connection left drops out of the table.
    if (--perAddress_[connection.address] <= 0) perAddress_.erase(connection.address);
    // Last, because it destroys the object the lines above read from.
    connections_.erase(connection.id);
}

void HttpConnectionLoop::Sweep() {
    const auto now = Clock::now();
    // Run calls this after each wake-up, so under a burst of new clients the whole table is still
    // scanned only once per interval.
    if (now - lastSweep_ < SweepInterval) return;
    lastSweep_ = now;
    if (acceptPaused_ && now >= acceptResumes_) {
        epoll_event listen{};
        listen.events = EPOLLIN;
        listen.data.fd = listening_;
        ::epoll_ctl(acceptEpoll_, EPOLL_CTL_ADD, listening_, &listen);
        acceptPaused_ = false;
    }
    // Connections past their deadline are taken like any other, so no loop thread touches
    // them meanwhile.
    std::vector<Connection*> expired;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, connection] : connections_) {
            // A taken connection is being served; it is looked at again in a later sweep, under
            // the deadline its taker has set by then.
            if (connection->taken || now < connection->deadline) continue;
            connection->taken = true;
            expired.push_back(connection.get());
        }
    }
    // Outside the lock, since Close and Release lock mutex_ themselves and it is not recursive.
    for (Connection* connection : expired) Expire(*connection);
}

// An idle connection has asked for nothing and a draining one has its answer, so both just close;
// a half-sent request gets a 408.
void HttpConnectionLoop::Expire(Connection& connection) {
    if (connection.state != Connection::State::Reading) return Close(connection);
    std::fprintf(stderr, "vellix-board: %s did not send its request in time\n", connection.address.c_str());
    RefuseAndDrain(connection, 408, "request_timeout", "the request did not arrive in time");
    // Hands the connection back to its loop for the drain. Should this serve it again, its state
    // is Draining, so bytes are only discarded and no handler runs on the accepting thread.
    Release(connection);
}

}  // namespace board
