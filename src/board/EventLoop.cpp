#include "board/EventLoop.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <thread>

#include "board/RedisMultiplexer.h"

namespace board {
namespace {

thread_local EventLoop* running = nullptr;

// A fiber's stack: as deep as a thread's, since a request's handler (its routing's regular
// expressions over a long path) may go as deep there as on a thread of its own. Reserved only.
constexpr std::size_t FiberStackBytes = 8u << 20;
// Idle fibers kept for the next requests; past that an idle one is given back.
constexpr std::size_t IdleFibersKept = 256;
constexpr std::uint64_t SourceTag = 1ULL << 63;
constexpr int EventsPerTurn = 256;

std::uint64_t TagOf(std::uint32_t index, std::uint32_t generation) {
    return SourceTag | (static_cast<std::uint64_t>(generation & 0x7fffffffu) << 32) | index;
}

// Wakes a fiber when a descriptor is ready or a deadline has passed, whichever comes first.
class Awaiting : public EventLoop::Source {
public:
    Awaiting(EventLoop& loop, EventLoop::Clock::time_point deadline)
        : loop_(loop), fiber_(*Fiber::Current()), deadline_(deadline) {}
    void Ready() override { Finish(true); }
    void Tick(EventLoop::Clock::time_point now) override {
        if (now >= deadline_) Finish(false);
    }
    bool Wait() {
        loop_.Wait();
        return ready_;
    }

private:
    void Finish(bool ready) {
        if (finished_) return;
        finished_ = true;
        ready_ = ready;
        loop_.Wake(fiber_);
    }

    EventLoop& loop_;
    Fiber& fiber_;
    EventLoop::Clock::time_point deadline_;
    bool finished_ = false;
    bool ready_ = false;
};

}  // namespace

EventLoop::EventLoop() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {}

EventLoop::~EventLoop() {
    redis_.clear();  // their connections leave the epoll while it is still there
    if (epoll_ >= 0) ::close(epoll_);
}

EventLoop* EventLoop::Current() { return running; }

bool EventLoop::InFiber() { return running != nullptr && Fiber::Current() != nullptr; }

std::uint64_t EventLoop::Keep(Source& source) {
    std::uint32_t index = 0;
    if (!freeSources_.empty()) {
        index = freeSources_.back();
        freeSources_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(sources_.size());
        sources_.emplace_back();
    }
    Entry& entry = sources_[index];
    entry.source = &source;
    ++entry.generation;
    return TagOf(index, entry.generation);
}

void EventLoop::Watch(int fd, std::uint32_t events, Source& source, bool add) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = Keep(source);
    ::epoll_ctl(epoll_, add ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &event);
}

void EventLoop::Forget(Source& source) {
    for (std::uint32_t index = 0; index < sources_.size(); ++index) {
        if (sources_[index].source != &source) continue;
        sources_[index].source = nullptr;
        freeSources_.push_back(index);
    }
}

std::unique_ptr<Fiber> EventLoop::TakeFiber() {
    if (idle_.empty()) return std::make_unique<Fiber>(FiberStackBytes);
    auto fiber = std::move(idle_.back());
    idle_.pop_back();
    return fiber;
}

void EventLoop::Spawn(std::function<void()> work) {
    auto fiber = TakeFiber();
    Fiber* const raw = fiber.get();
    running_.emplace(raw, std::move(fiber));
    ++busy_;
    raw->Start(std::move(work));
    if (raw->Idle()) Wake(*raw);  // ended at once: back to the idle ones on this turn
}

void EventLoop::Wake(Fiber& fiber) { woken_.push_back(&fiber); }

void EventLoop::Wait() { Fiber::Suspend(); }

void EventLoop::BeforeSleep(std::function<void()> flush) { flushes_.push_back(std::move(flush)); }

void EventLoop::Pause(std::chrono::milliseconds pause) {
    if (!InFiber()) return std::this_thread::sleep_for(pause);
    Awaiting timer(*running, Clock::now() + pause);
    running->Keep(timer);
    timer.Wait();
    running->Forget(timer);
}

bool EventLoop::AwaitWritable(int fd, Clock::time_point deadline) {
    Awaiting writable(*this, deadline);
    Watch(fd, EPOLLOUT | EPOLLONESHOT, writable, false);
    const bool ready = writable.Wait();
    Forget(writable);
    return ready;
}

void EventLoop::Turn(int timeoutMs, const std::function<void(std::uint64_t)>& onConnection) {
    running = this;
    // Fibers woken outside an event (a Redis failure noticed while sending) go first.
    RunWoken();
    Flush();
    epoll_event events[EventsPerTurn];
    const int count = ::epoll_wait(epoll_, events, EventsPerTurn, woken_.empty() ? timeoutMs : 0);
    for (int i = 0; i < count; ++i) {
        const std::uint64_t tag = events[i].data.u64;
        if ((tag & SourceTag) == 0) {
            onConnection(tag);
            continue;
        }
        const auto index = static_cast<std::uint32_t>(tag & 0xffffffffu);
        if (index >= sources_.size()) continue;
        const Entry& entry = sources_[index];
        // A source forgotten (or replaced) since the event was queued is not told.
        if (entry.source == nullptr || TagOf(index, entry.generation) != tag) continue;
        entry.source->Ready();
    }
    const auto now = Clock::now();
    for (std::size_t index = 0; index < sources_.size(); ++index) {
        if (sources_[index].source != nullptr) sources_[index].source->Tick(now);
    }
    RunWoken();
    Flush();
    running = nullptr;
}

void EventLoop::RunWoken() {
    // A fiber resumed may wake others (or itself again, by a later wait): each round takes the
    // ones woken so far.
    while (!woken_.empty()) {
        std::vector<Fiber*> round;
        round.swap(woken_);
        for (Fiber* fiber : round) {
            fiber->Resume();
            if (!fiber->Idle()) continue;
            const auto found = running_.find(fiber);
            if (found == running_.end()) continue;
            --busy_;
            if (idle_.size() < IdleFibersKept) idle_.push_back(std::move(found->second));
            running_.erase(found);
        }
    }
}

void EventLoop::Flush() {
    while (!flushes_.empty()) {
        std::vector<std::function<void()>> round;
        round.swap(flushes_);
        for (auto& flush : round) flush();
    }
}

std::shared_ptr<RedisMultiplexer> EventLoop::Redis(const std::string& key,
                                                   const std::function<std::shared_ptr<RedisMultiplexer>()>& open) {
    auto& held = redis_[key];
    if (!held || held->Broken()) held = open();
    return held;
}

}  // namespace board
