#include "platform/services/PostQueue.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace platform {

PostQueue& PostQueue::Main() {
    // Never destroyed: a worker thread may still post while the process exits.
    static PostQueue* queue = new PostQueue();
    return *queue;
}

void PostQueue::Post(Callback callback) {
    if (!callback) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(callback));
}

std::size_t PostQueue::Drain() {
    // Taken out under the lock and run outside it, so that a callback may post again (for the
    // next drain) and posting threads never wait on game code.
    std::vector<Callback> due;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        due.swap(pending_);
    }
    for (const Callback& callback : due) RunGuarded(callback);
    return due.size();
}

std::size_t PostQueue::Pending() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

void PostQueue::Clear() {
    std::vector<Callback> dropped;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(pending_);
    }
}

void PostQueue::RunGuarded(const Callback& callback) {
    try {
        callback();
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in a posted callback: ") + error.what());
    } catch (...) {
        Log::Error("Unknown exception in a posted callback");
    }
}

}  // namespace platform
