#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

/// Callbacks handed to the frame thread. Any thread may post; the frame thread drains the queue
/// at frame step 1 (the services module does it for the main queue) and runs every callback
/// posted before the drain began, in the order posted. Each runs guarded like a hook: an
/// exception it throws is logged and the next callback still runs. A callback posted while the
/// queue drains (by a callback, or by another thread meanwhile) runs at the next drain.
///
/// This is how anything that happens off the frame thread (an ad network's answer, a finished
/// download, a share sheet closing) reaches game state.
class PostQueue {
public:
    using Callback = std::function<void()>;

    PostQueue() = default;
    PostQueue(const PostQueue&) = delete;
    PostQueue& operator=(const PostQueue&) = delete;

    /// The queue the engine's frame loop drains; lives as long as the process.
    static PostQueue& Main();

    /// Queues callback to run on the frame thread. Safe from any thread; an empty callback is
    /// ignored.
    void Post(Callback callback);
    /// Runs the callbacks queued before this call, in order; returns how many ran. Frame thread.
    std::size_t Drain();
    /// Callbacks waiting for the next drain.
    std::size_t Pending() const;
    /// Forgets every waiting callback without running it (a new engine starts clean).
    void Clear();

private:
    static void RunGuarded(const Callback& callback);

    mutable std::mutex mutex_;
    std::vector<Callback> pending_;
};

}  // namespace platform
