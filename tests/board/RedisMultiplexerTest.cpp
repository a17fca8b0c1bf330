// One Redis connection shared by many threads at once: each thread gets its own replies, in the
// order it sent its commands, and a lost connection fails every wait instead of hanging it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "board/RedisMultiplexer.h"
#include "board/RedisProcess.h"
#include "support/ScratchFolder.h"

namespace board {
namespace {

TEST(RedisMultiplexer, ManyThreadsGetTheirOwnRepliesInTheirOrder) {
    testkit::ScratchFolder directory("multiplexer");
    RedisProcess redis(directory.Path());
    std::string why;
    ASSERT_TRUE(redis.Start(why)) << why;
    RedisMultiplexer shared("127.0.0.1", redis.Port(), std::chrono::seconds(10), "");
    constexpr int Threads = 16;
    constexpr int Steps = 300;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            const std::string key = "counter:" + std::to_string(t);
            for (int step = 1; step <= Steps; ++step) {
                // A pipeline of two keeps its pair together: nothing of another thread between.
                const auto replies = shared.Pipeline({{"INCR", key}, {"GET", key}});
                if (replies[0].integer != step || replies[1].text != std::to_string(step)) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    const RedisReply refused = shared.Raw({"INCR", "counter:0", "extra"});
    EXPECT_TRUE(refused.IsError());  // an error reply is a reply: the connection goes on
    EXPECT_EQ(shared.Raw({"GET", "counter:0"}).text, std::to_string(Steps));

    redis.Stop();
    EXPECT_THROW(shared.Raw({"PING"}), RedisError);
    EXPECT_TRUE(shared.Broken());
}

}  // namespace
}  // namespace board
