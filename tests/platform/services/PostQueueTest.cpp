/*
 * Exercises PostQueue, which takes callbacks from other threads and runs them in the thread that
 * calls Drain. The first test pins the rules of single drains on a local queue, the second sets
 * six posting threads against one draining thread, and the third follows a callback through
 * PostQueue::Main() into the engine's frame loop. Callbacks write to plain vectors without locks,
 * which holds because they run in the draining thread and the results are read there.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/services/PostQueue.h"
#include "platform/services/ServicesModule.h"

namespace platform {
namespace {

// The first drain counts 3: the two recording callbacks and the throwing one, while the empty
// function adds nothing. What the third callback posts has to wait, so Pending() is 1 and the
// second drain counts 1.
TEST(PostQueueTest, RunsInOrderGuardedAndLeavesWhatADrainPostsToTheNext) {
    LogCapture log;
    PostQueue queue;
    std::vector<std::string> ran;
    queue.Post([&] { ran.push_back("first"); });
    queue.Post([] { throw std::runtime_error("ad network gone"); });
    queue.Post([&] {
        ran.push_back("third");
        queue.Post([&] { ran.push_back("posted while draining"); });
    });
    queue.Post({});  // ignored

    EXPECT_EQ(queue.Drain(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    EXPECT_TRUE(log.Contains("Exception in a posted callback: ad network gone"));
    EXPECT_EQ(queue.Pending(), 1u);

    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(ran.back(), "posted while draining");
    EXPECT_EQ(queue.Drain(), 0u);
}

// Run under ThreadSanitizer (the tsan preset) this also shows that posting and draining share
// no unguarded state.
TEST(PostQueueTest, WorkerThreadsPostWhileTheFrameThreadDrainsAndNothingIsLostOrReordered) {
    constexpr int kThreads = 6;
    constexpr int kPostsEach = 2000;
    PostQueue queue;
    std::vector<std::vector<int>> seen(kThreads);  // touched only on this thread, by the callbacks
    std::atomic<int> running{kThreads};
    std::vector<std::thread> workers;
    for (int thread = 0; thread < kThreads; ++thread) {
        workers.emplace_back([&queue, &seen, &running, thread] {
            for (int i = 0; i < kPostsEach; ++i) queue.Post([&seen, thread, i] { seen[thread].push_back(i); });
            // Lowered after the worker's last post, so zero means that every post has been made.
            running.fetch_sub(1);
        });
    }
    std::size_t drained = 0;
    while (running.load() > 0) drained += queue.Drain();
    for (std::thread& worker : workers) worker.join();
    // Callbacks posted after the loop's last drain may still be waiting; without this call the
    // total could fall short of 12000.
    drained += queue.Drain();

    EXPECT_EQ(drained, static_cast<std::size_t>(kThreads * kPostsEach));
    for (int thread = 0; thread < kThreads; ++thread) {
        ASSERT_EQ(seen[thread].size(), static_cast<std::size_t>(kPostsEach)) << "thread " << thread;
        // Checks the order within one worker's posts; how the workers interleave is left open.
        for (int i = 0; i < kPostsEach; ++i) ASSERT_EQ(seen[thread][i], i) << "thread " << thread;
    }
}

/// Records the frame's per-frame call after the posted callbacks.
class UpdateRecorder : public Behaviour {
public:
    // order must be set before the first frame, because it is dereferenced unchecked.
    void OnUpdate() override { order->push_back("update " + std::to_string(Time::FrameCount())); }
    std::vector<std::string>* order = nullptr;
};

TEST(PostQueueTest, TheFrameLoopDrainsTheMainQueueAtItsFirstStepOnTheFrameThread) {
    Engine engine;
    engine.AddModule(std::make_unique<InputModule>());
    engine.AddModule(std::make_unique<ServicesModule>());
    std::vector<std::string> order;
    engine.ActiveScene().CreateObject("recorder")->AddComponent<UpdateRecorder>()->order = &order;
    const std::thread::id frameThread = std::this_thread::get_id();
    std::thread::id ranOn;

    std::thread worker([&] {
        PostQueue::Main().Post([&] {
            ranOn = std::this_thread::get_id();
            order.push_back("posted");
        });
    });
    // Joining first makes sure the callback is queued before frame 1 begins.
    worker.join();
    engine.RunFrames(2);

    // Posted before frame 1: it runs in frame 1, before that frame's per-frame calls.
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "update 1", "update 2"}));
    EXPECT_EQ(ranOn, frameThread);
}

}  // namespace
}  // namespace platform
