#include "platform/services/AdWorker.h"

#include <exception>

#include "platform/core/Log.h"

namespace platform {

#ifdef __EMSCRIPTEN__
// The browser build has no threads: each task runs at once on the calling thread. What it learns
// still reaches the game through the post queue, in the next frame as on the desktop.

AdWorker::AdWorker() = default;

AdWorker::~AdWorker() = default;

void AdWorker::Run(std::function<void()> task) {
    if (!task) return;
    try {
        task();
    } catch (const std::exception& error) {
        Log::Error(std::string("Ad worker task failed: ") + error.what());
    } catch (...) {
        Log::Error("Ad worker task failed");
    }
}

void AdWorker::WaitIdle() {}

void AdWorker::Loop() {}

#else

// thread_ is the last member declared, so the mutex, conditions and queue exist before Loop first
// touches them.
AdWorker::AdWorker() : thread_([this] { Loop(); }) {}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AdWorker::Run(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void AdWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !running_; });
}

void AdWorker::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, and nothing left to do
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        running_ = true;
        lock.unlock();
        try {
            task();
        } catch (const std::exception& error) {
            Log::Error(std::string("Ad worker task failed: ") + error.what());
        } catch (...) {
            Log::Error("Ad worker task failed");
        }
        lock.lock();
        running_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

#endif

}  // namespace platform
