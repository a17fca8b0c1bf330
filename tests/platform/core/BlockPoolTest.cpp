/*
 * Checks a memory pool that hands out blocks by size class and takes them back for reuse. The
 * tests cover separation of held blocks, reuse within a class, a steady chunk count over repeated
 * rounds, and use from several threads at once. Free is told the size along with the pointer, so
 * callers must remember what they asked for; the tests keep the two together for that reason.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/BlockPool.h"

namespace platform::testing {
namespace {

bool Aligned(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % BlockPool::kGranule == 0; }

// Blocks of every size class stay apart while held, and a freed block is handed out again for
// its size class only; bigger requests go past the pool.
TEST(BlockPool, BlocksDoNotOverlapAndFreedOnesAreReusedBySize) {
    BlockPool pool;
    struct Held {
        unsigned char* block;
        std::size_t bytes;
    };
    std::vector<Held> held;
    // Steps of 7 give sizes that are mostly unaligned, and the extra 100 bytes take the loop past
    // the largest pooled block.
    for (std::size_t bytes = 1; bytes <= BlockPool::kLargestBlock + 100; bytes += 7) {
        auto* block = static_cast<unsigned char*>(pool.Allocate(bytes));
        ASSERT_TRUE(Aligned(block)) << bytes;
        // Each block is filled with the low byte of its own size. Neighbours in the sequence get
        // different values, so an overlap shows up as a wrong byte in the check below, made once
        // all blocks are held.
        std::memset(block, static_cast<int>(bytes & 0xff), bytes);
        held.push_back({block, bytes});
    }
    for (const Held& each : held) {
        for (std::size_t i = 0; i < each.bytes; ++i) {
            ASSERT_EQ(each.block[i], static_cast<unsigned char>(each.bytes & 0xff))
                << "block of " << each.bytes << " overwritten";
        }
    }
    void* small = pool.Allocate(100);
    pool.Free(small, 100);
    EXPECT_EQ(pool.Allocate(112), small) << "same size class: the freed block";
    void* other = pool.Allocate(100);
    EXPECT_NE(other, small);
    pool.Free(other, 100);
    EXPECT_NE(pool.Allocate(200), other) << "another size class does not take it";
    for (const Held& each : held) pool.Free(each.block, each.bytes);
}

// A scene's worth of blocks made and freed again and again takes no more chunks than the first
// round did: freed memory is reused, not left behind.
TEST(BlockPool, RepeatedRoundsReuseTheirChunks) {
    BlockPool pool;
    std::vector<std::pair<void*, std::size_t>> blocks;
    std::size_t chunksAfterFirstRound = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 20000; ++i) {
            // Twelve sizes from 24 to 200 bytes, so that several size classes are in use together.
            const std::size_t bytes = 24 + static_cast<std::size_t>(i % 12) * 16;
            blocks.emplace_back(pool.Allocate(bytes), bytes);
        }
        for (auto& [block, bytes] : blocks) pool.Free(block, bytes);
        blocks.clear();
        // The first round sets the baseline; the later four must be served entirely from the
        // memory it freed.
        if (round == 0) chunksAfterFirstRound = pool.ChunkCount();
    }
    EXPECT_GT(chunksAfterFirstRound, 0u);
    EXPECT_EQ(pool.ChunkCount(), chunksAfterFirstRound);
    EXPECT_EQ(pool.BytesInUse(), 0u);
    pool.Allocate(17);
    EXPECT_EQ(pool.BytesInUse(), 32u) << "counted at its size class";
}

TEST(BlockPool, ThreadsAllocatingAndFreeingAtOnceGetDistinctBlocks) {
    BlockPool pool;
    constexpr int kThreads = 4;
    constexpr int kBlocks = 5000;
    // Sized before the threads start, and each thread appends only to its own list, so the test
    // itself needs no lock.
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &kept, t] {
            for (int i = 0; i < kBlocks; ++i) {
                void* block = pool.Allocate(48);
                if (i % 2 == 0) pool.Free(block, 48);
                else kept[static_cast<std::size_t>(t)].push_back(block);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<void*> distinct;
    for (const auto& list : kept) distinct.insert(list.begin(), list.end());
    // Each thread keeps the blocks of its odd turns, 2500 of 5000, making 10000 in all. A block
    // given to two holders would appear once in the set and lower the count.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kBlocks / 2));
}

}  // namespace
}  // namespace platform::testing
