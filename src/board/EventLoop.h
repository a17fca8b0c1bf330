#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/Fiber.h"

namespace board {

class RedisMultiplexer;

/// One loop thread of the service: an epoll of its own holding its clients' connections and its
/// own Redis connections, and the fibers its requests run in. A request, its Redis calls and its
/// answer all stay on this thread: a fiber that waits (for a Redis reply, for a client to take
/// its answer, for a pause) is suspended, and the loop resumes it once what it waits for has come,
/// so the thread sleeps only when nothing at all is ready. Everything but Epoll is for the loop's
/// own thread.
class EventLoop {
public:
    using Clock = std::chrono::steady_clock;

    /// Something on the loop's epoll besides the connections: told when its descriptor is ready
    /// and, on every turn, the time (for its deadlines).
    class Source {
    public:
        virtual ~Source() = default;
        virtual void Ready() = 0;
        virtual void Tick(Clock::time_point) {}
    };

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    /// The epoll the connections of this loop are armed on (their events carry their ids, which
    /// are below 2^63).
    int Epoll() const { return epoll_; }
    bool Usable() const { return epoll_ >= 0; }

    /// The loop running on the calling thread; nullptr on any other thread.
    static EventLoop* Current();
    /// Whether the calling code may wait by suspending: a fiber of a running loop.
    static bool InFiber();

    /// Watches fd (events: EPOLLIN, EPOLLOUT...) for source until Forget: add registers fd, else
    /// fd is on the epoll already (a connection's) and only what it is watched for changes.
    void Watch(int fd, std::uint32_t events, Source& source, bool add);
    void Forget(Source& source);

    /// Runs work in a fiber of the loop, now, until it ends or first waits.
    void Spawn(std::function<void()> work);
    /// Resumes a fiber suspended by Wait on the loop's next turn. Called once per Wait.
    void Wake(Fiber& fiber);
    /// Suspends the calling fiber until Wake.
    void Wait();
    /// Asks for flush to run before the loop next sleeps: a Redis connection sends what its
    /// fibers gathered meanwhile in one write.
    void BeforeSleep(std::function<void()> flush);
    /// Suspends the calling fiber for about pause (sleeps the thread outside a loop's fiber).
    static void Pause(std::chrono::milliseconds pause);
    /// Suspends the calling fiber until fd can be written or deadline passes; false then.
    bool AwaitWritable(int fd, Clock::time_point deadline);

    /// One turn: waits up to timeoutMs for events, hands each connection's to onConnection, lets
    /// the sources read theirs, resumes the fibers woken, and sends what they gathered.
    void Turn(int timeoutMs, const std::function<void(std::uint64_t)>& onConnection);
    /// How many fibers have work (running or suspended).
    int Busy() const { return busy_; }

    /// The loop's own connection to a Redis node, opened on first use or when the last one broke.
    std::shared_ptr<RedisMultiplexer> Redis(const std::string& key,
                                            const std::function<std::shared_ptr<RedisMultiplexer>()>& open);

private:
    struct Entry {
        Source* source = nullptr;
        std::uint32_t generation = 0;
    };

    /// A place among the sources (told of every turn's time); the tag its events carry.
    std::uint64_t Keep(Source& source);
    void RunWoken();
    void Flush();
    std::unique_ptr<Fiber> TakeFiber();

    int epoll_ = -1;
    int busy_ = 0;
    std::vector<Entry> sources_;
    std::vector<std::uint32_t> freeSources_;
    std::vector<Fiber*> woken_;
    std::vector<std::function<void()>> flushes_;
    std::vector<std::unique_ptr<Fiber>> idle_;
    std::unordered_map<Fiber*, std::unique_ptr<Fiber>> running_;
    std::unordered_map<std::string, std::shared_ptr<RedisMultiplexer>> redis_;
};

}  // namespace board
