#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

/// A few threads that share out independent pieces of drawing work (the row bands of the software
/// rasterizer) with the calling thread, which waits until every piece is done. Nothing outside
/// the call sees another thread, so the frame loop stays single-threaded.
class BandWorkers {
public:
    /// The process-wide workers: WorkerCountFor(UsableCores()) unless resized.
    static BandWorkers& Shared();
    /// Replaces the process-wide workers with that many threads (benchmarks comparing core counts;
    /// 0 draws everything on the calling thread). Call only while nothing is being drawn.
    static void ResizeShared(int threads);
    /// Workers worth starting when the process may run on usableCores cores: one fewer, so the
    /// calling thread keeps a core of its own, and at most three (more bands gain little).
    static int WorkerCountFor(int usableCores);
    /// Cores the calling thread may run on (its CPU affinity, which a container or `taskset`
    /// narrows), at least one.
    static int UsableCores();

    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    /// Threads besides the caller's.
    int ThreadCount() const { return static_cast<int>(threads_.size()); }
    /// Runs work(0) … work(count - 1), spread over the workers and the calling thread; returns
    /// once all have run. Pieces must not touch each other's data. Called from inside a piece, it
    /// runs the pieces there and then.
    void Run(int count, const std::function<void(int)>& work);

    /// Keeps the workers awake, looking for the next round instead of sleeping, from its making
    /// to its end, and wakes those asleep at once: a frame's drawing shares work out many times
    /// with short steps of the frame thread in between, and a worker woken from sleep for each
    /// round would come tens of microseconds late. Hold one only while drawing (the workers
    /// keep their cores busy meanwhile).
    class Awake {
    public:
        explicit Awake(BandWorkers& workers);
        ~Awake();
        Awake(const Awake&) = delete;
        Awake& operator=(const Awake&) = delete;

    private:
        BandWorkers& workers_;
    };

private:
    void Serve();
    /// Waits for a round after seen (or for the end); false at the end.
    bool WaitForRound(std::uint64_t seen);
    /// Takes pieces of the round until none is left; a thread that comes late to a round, or
    /// after it, takes none (and none of a later round's).
    void TakePieces(std::uint64_t round, const std::function<void(int)>& work, int count);
    void SetAwake(bool awake);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void(int)>* work_ = nullptr;  // the round's, with its count: set under the mutex
    int count_ = 0;
    /// The round (high half) and its next piece (low half), so that a piece is taken only while
    /// its round lasts: the caller waits for the pieces, not for every worker to look in.
    std::atomic<std::uint64_t> ticket_{0};
    std::atomic<int> done_{0};             // pieces of the round finished
    std::atomic<std::uint64_t> round_{0};  // written under the mutex; read without it while a worker looks
    std::atomic<int> awake_{0};            // Awake windows open (written under the mutex)
    std::atomic<bool> stopping_{false};
};

}  // namespace platform
