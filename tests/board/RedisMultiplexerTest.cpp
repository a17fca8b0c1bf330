// One Redis connection shared by many threads at once, or by the fibers of one event loop: each
// gets its own replies, in the order it sent its commands, and a lost connection fails every
// wait instead of hanging it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "board/EventLoop.h"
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

// Turns the loop until its fibers have all ended (a bounded number of turns, each at most a
// tick long); false when some never did.
bool RunToEnd(EventLoop& loop) {
    for (int turn = 0; turn < 2000 && loop.Busy() > 0; ++turn) loop.Turn(10, [](std::uint64_t) {});
    return loop.Busy() == 0;
}

long long CommandCalls(RedisMultiplexer& redis, const std::string& name) {
    const std::string info = redis.Raw({"INFO", "commandstats"}).text;
    const std::string field = "cmdstat_" + name + ":calls=";
    const std::size_t at = info.find(field);
    return at == std::string::npos ? 0 : std::stoll(info.substr(at + field.size()));
}

TEST(RedisMultiplexer, FibersOfOneLoopGetTheirOwnRepliesAndShareOneWaitForTheirWrites) {
    testkit::ScratchFolder directory("multiplexer-loop");
    RedisProcess redis(directory.Path());
    std::string why;
    ASSERT_TRUE(redis.Start(why)) << why;
    EventLoop loop;
    auto shared = std::make_shared<RedisMultiplexer>("127.0.0.1", redis.Port(), std::chrono::seconds(10), "", loop);
    auto writes = std::make_shared<RedisMultiplexer>("127.0.0.1", redis.Port(), std::chrono::seconds(10), "", loop);
    RedisMultiplexer outside("127.0.0.1", redis.Port(), std::chrono::seconds(10), "");
    constexpr int Fibers = 40;
    constexpr int Steps = 50;
    int wrong = 0;
    for (int f = 0; f < Fibers; ++f) {
        loop.Spawn([&, f] {
            const std::string key = "counter:" + std::to_string(f);
            for (int step = 1; step <= Steps; ++step) {
                const auto replies = shared->Pipeline({{"INCR", key}, {"GET", key}});
                if (replies[0].integer != step || replies[1].text != std::to_string(step)) ++wrong;
            }
        });
    }
    ASSERT_TRUE(RunToEnd(loop));
    EXPECT_EQ(wrong, 0);

    // Writes made at the same moment are acknowledged by far fewer WAITs than there are writes,
    // each still answered with its own reply and the WAIT's.
    const long long waitsBefore = CommandCalls(outside, "wait");
    std::vector<long long> written;
    for (int f = 0; f < Fibers; ++f) {
        loop.Spawn([&] {
            const auto [reply, waited] = writes->Acknowledged({"INCR", "written"}, {"WAIT", "0", "100"});
            if (waited.kind == RedisReply::Kind::Integer) written.push_back(reply.integer);
        });
    }
    ASSERT_TRUE(RunToEnd(loop));
    std::sort(written.begin(), written.end());
    ASSERT_EQ(written.size(), static_cast<std::size_t>(Fibers));
    for (int f = 0; f < Fibers; ++f) EXPECT_EQ(written[static_cast<std::size_t>(f)], f + 1);
    EXPECT_LE(CommandCalls(outside, "wait") - waitsBefore, 2);

    // Redis gone while fibers wait: every one of them is told, none is left suspended.
    int failed = 0;
    for (int f = 0; f < Fibers; ++f) {
        loop.Spawn([&, f] {
            try {
                if (f % 2 == 0) shared->Pipeline({{"PING"}});
                if (f % 2 == 1) writes->Acknowledged({"INCR", "written"}, {"WAIT", "0", "100"});
            } catch (const RedisError&) {
                ++failed;
            }
        });
    }
    redis.Stop();
    ASSERT_TRUE(RunToEnd(loop));
    EXPECT_EQ(failed, Fibers);
    EXPECT_TRUE(shared->Broken());
    EXPECT_THROW(writes->Acknowledged({"INCR", "written"}, {"WAIT", "0", "100"}), RedisError);
}

}  // namespace
}  // namespace board
