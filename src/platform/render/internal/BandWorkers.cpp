#include "platform/render/internal/BandWorkers.h"

#include <algorithm>
#include <cerrno>

#ifdef __linux__
#include <sched.h>
#endif

namespace platform {

namespace {

constexpr int kMaximumWorkers = 3;
/// The piece half of a ticket.
constexpr std::uint64_t kPieceBits = 0xffffffffu;
/// Looks for the next round a worker makes before it sleeps (outside an Awake window), and that the
/// calling thread makes for the workers' last pieces before it lets others run: about 50 µs.
constexpr int kLooksBeforeSleeping = 2000;

/// Tells the core that the thread is waiting in a loop.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

/// Set while this thread runs a piece: work shared out from inside a piece runs on the spot.
thread_local bool insidePiece = false;

#ifdef __linux__
/// Cores in the calling thread's affinity mask, or 0 when the kernel does not say. The mask is
/// grown until it holds every core the kernel knows of (sched_getaffinity refuses a smaller one).
int AffinityCores() {
    for (int cores = CPU_SETSIZE; cores <= (1 << 16); cores *= 2) {
        cpu_set_t* set = CPU_ALLOC(cores);
        if (!set) return 0;
        const std::size_t size = CPU_ALLOC_SIZE(cores);
        CPU_ZERO_S(size, set);
        const bool read = sched_getaffinity(0, size, set) == 0;
        const int count = read ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (read) return count;
        if (errno != EINVAL) return 0;
    }
    return 0;
}
#else
int AffinityCores() { return 0; }
#endif

}  // namespace

namespace {

std::unique_ptr<BandWorkers>& SharedWorkers() {
    static std::unique_ptr<BandWorkers> workers;
    return workers;
}

}  // namespace

BandWorkers& BandWorkers::Shared() {
    std::unique_ptr<BandWorkers>& workers = SharedWorkers();
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the calling thread draws every band.
    if (!workers) workers = std::make_unique<BandWorkers>(0);
#else
    if (!workers) workers = std::make_unique<BandWorkers>(WorkerCountFor(UsableCores()));
#endif
    return *workers;
}

void BandWorkers::ResizeShared(int threads) {
    std::unique_ptr<BandWorkers>& workers = SharedWorkers();
    threads = std::clamp(threads, 0, kMaximumWorkers);
    if (workers && workers->ThreadCount() == threads) return;
    workers.reset();
    workers = std::make_unique<BandWorkers>(threads);
}

int BandWorkers::WorkerCountFor(int usableCores) { return std::clamp(usableCores - 1, 0, kMaximumWorkers); }

int BandWorkers::UsableCores() {
    if (const int cores = AffinityCores(); cores > 0) return cores;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

BandWorkers::BandWorkers(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_.store(true);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

BandWorkers::Awake::Awake(BandWorkers& workers) : workers_(workers) { workers_.SetAwake(true); }

BandWorkers::Awake::~Awake() { workers_.SetAwake(false); }

void BandWorkers::SetAwake(bool awake) {
    if (threads_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        awake_.fetch_add(awake ? 1 : -1, std::memory_order_relaxed);
    }
    if (awake) wake_.notify_all();
}

void BandWorkers::TakePieces(std::uint64_t round, const std::function<void(int)>& work, int count) {
    const std::uint64_t tag = round << 32;
    std::uint64_t ticket = ticket_.load(std::memory_order_relaxed);
    for (;;) {
        if ((ticket & ~kPieceBits) != tag) return;
        const auto piece = static_cast<int>(ticket & kPieceBits);
        if (piece >= count) return;
        if (!ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_relaxed)) continue;
        insidePiece = true;
        work(piece);
        insidePiece = false;
        done_.fetch_add(1, std::memory_order_release);
        ticket = ticket_.load(std::memory_order_relaxed);
    }
}

void BandWorkers::Run(int count, const std::function<void(int)>& work) {
    if (threads_.empty() || count <= 1 || insidePiece) {
        for (int piece = 0; piece < count; ++piece) work(piece);
        return;
    }
    std::uint64_t round = 0;
    {
        std::lock_guard lock(mutex_);
        work_ = &work;
        count_ = count;
        done_.store(0, std::memory_order_relaxed);
        round = round_.load(std::memory_order_relaxed) + 1;
        ticket_.store(round << 32, std::memory_order_relaxed);
        round_.store(round, std::memory_order_release);
    }
    wake_.notify_all();
    TakePieces(round, work, count);
    // The last pieces are under way on the workers: waiting for them awake costs less than
    // being woken once they are done.
    for (int look = 0; done_.load(std::memory_order_acquire) != count; ++look) {
        if (look < kLooksBeforeSleeping) Pause();
        else std::this_thread::yield();
    }
    std::lock_guard lock(mutex_);
    work_ = nullptr;
}

bool BandWorkers::WaitForRound(std::uint64_t seen) {
    for (;;) {
        for (int look = 0; round_.load(std::memory_order_acquire) == seen && !stopping_.load() &&
                           (look < kLooksBeforeSleeping || awake_.load(std::memory_order_relaxed) > 0);
             ++look) {
            Pause();
        }
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this, seen] { return stopping_.load() || round_.load() != seen || awake_.load() > 0; });
        if (stopping_.load()) return false;
        if (round_.load() != seen) return true;
    }
}

void BandWorkers::Serve() {
    std::uint64_t seen = 0;
    while (WaitForRound(seen)) {
        const std::function<void(int)>* work = nullptr;
        int count = 0;
        {
            std::lock_guard lock(mutex_);
            seen = round_.load();
            work = work_;
            count = count_;
        }
        if (work) TakePieces(seen, *work, count);
    }
}

}  // namespace platform
