#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/render/internal/BandWorkers.h"

namespace platform {
namespace {

TEST(BandWorkers, StartsOneWorkerFewerThanTheUsableCoresAndAtMostThree) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {64, 3}};
    for (const auto& [cores, workers] : cases) {
        EXPECT_EQ(BandWorkers::WorkerCountFor(cores), workers) << cores << " cores";
    }
}

TEST(BandWorkers, CountsOnlyTheCoresTheThreadMayRunOn) {
    // Narrow this thread to the one core it runs on now, in a thread of its own so that the
    // test program's other threads keep their mask.
    int narrowed = 0;
    int expected = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) return;
        expected = 1;
        narrowed = BandWorkers::UsableCores();
    }).join();
    if (expected == 0) GTEST_SKIP() << "the affinity mask cannot be narrowed here";
    EXPECT_EQ(narrowed, expected);
    EXPECT_GE(BandWorkers::UsableCores(), 1);
}

TEST(BandWorkers, RunsEveryPieceOnce) {
    BandWorkers workers(2);
    std::atomic<int> seen[16] = {};
    workers.Run(16, [&](int piece) { ++seen[piece]; });
    for (const auto& count : seen) EXPECT_EQ(count.load(), 1);
}

// Rounds back to back while the workers are kept awake, then after they were let sleep again (a
// worker that missed a round or served one twice would leave a count off, or hang the caller).
TEST(BandWorkers, RoundsRunEveryPieceOnceWhileAwakeAndAfter) {
    BandWorkers workers(3);
    std::vector<std::atomic<int>> seen(64);
    const auto rounds = [&](int count) {
        for (int round = 0; round < count; ++round) workers.Run(64, [&](int piece) { ++seen[piece]; });
    };
    {
        const BandWorkers::Awake awake(workers);
        const BandWorkers::Awake nested(workers);
        rounds(200);
    }
    rounds(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the workers asleep now
    rounds(5);
    for (const auto& count : seen) EXPECT_EQ(count.load(), 210);
    BandWorkers none(0);
    const BandWorkers::Awake idle(none);
    int alone = 0;
    none.Run(8, [&](int) { ++alone; });
    EXPECT_EQ(alone, 8);
}

// Work shared out from inside a piece (a large image made while slices are drawn) runs on the
// spot instead of tangling with the round in progress.
TEST(BandWorkers, WorkSharedFromInsideAPieceRunsThere) {
    BandWorkers workers(3);
    std::atomic<int> seen[8][8] = {};
    workers.Run(8, [&](int outer) { workers.Run(8, [&](int inner) { ++seen[outer][inner]; }); });
    for (const auto& row : seen) {
        for (const auto& count : row) EXPECT_EQ(count.load(), 1);
    }
}

}  // namespace
}  // namespace platform
