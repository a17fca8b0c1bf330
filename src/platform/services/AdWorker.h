#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

/// The thread on which the ad layer talks to its provider, as an ad SDK talks to its network off
/// the frame thread. Tasks run one at a time in the order given; what they learn reaches the game
/// only by posting to the post queue.
class AdWorker {
public:
    AdWorker();
    /// Runs the tasks already given, then stops the thread.
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    /// Queues task for the worker thread. Any thread.
    void Run(std::function<void()> task);
    /// Blocks until every task given so far has run (tests, and headless runs that must see an
    /// answer in the very next frame to play the same way every time).
    void WaitIdle();

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;  ///< a task is running now
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
