/*
 * Shares a job's numbered pieces between a few waiting threads and the caller. Run publishes the
 * job under the mutex and raises the round number, which wakes the threads in Serve; they and the
 * caller then draw numbers from one counter until none is left.
 */
#include "platform/render/BandWorkers.h"

#include <algorithm>

namespace platform {

BandWorkers& BandWorkers::Shared() {
    // One thread fewer than the cores, as the caller works too: 8 cores give 3. An unknown count
    // is reported as 0 and gives none, so Run does each piece itself.
    static BandWorkers workers(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3));
    return workers;
}

BandWorkers::BandWorkers(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void BandWorkers::TakePieces(const std::function<void(int)>& work, int count) {
    for (;;) {
        int piece = 0;
        {
            std::lock_guard lock(mutex_);
            if (next_ >= count) return;
            piece = next_++;
        }
        work(piece);
    }
}

void BandWorkers::Run(int count, const std::function<void(int)>& work) {
    if (threads_.empty() || count <= 1) {
        for (int piece = 0; piece < count; ++piece) work(piece);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        work_ = &work;
        count_ = count;
        next_ = 0;
        // Each thread is counted, even one that wakes late and finds no piece. Run waits for them
        // all, so none still holds the pointer to work after it returns, and none misses a round.
        running_ = static_cast<int>(threads_.size());
        ++round_;
    }
    wake_.notify_all();
    TakePieces(work, count);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return running_ == 0; });
    work_ = nullptr;
}

void BandWorkers::Serve() {
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* work = nullptr;
        int count = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this, seen] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            work = work_;
            count = count_;
        }
        TakePieces(*work, count);
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        finished_.notify_one();
    }
}

}  // namespace platform
