#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/internal/VoiceAllocator.h"

namespace platform {
namespace {

// One step of a script: acquire a channel for a voice, or release a channel.
struct Step {
    enum Kind { Acquire, Release } kind;
    int voiceOrChannel;
    bool looping;
    int expectedChannel;  // Acquire only
    int expectedStolen;   // Acquire only; -1 = nothing stolen
    int expectedChannelCount;
};

void RunScript(int cap, const std::vector<Step>& script) {
    VoiceAllocator allocator(cap);
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Step& step = script[i];
        SCOPED_TRACE(::testing::Message() << "step " << i);
        if (step.kind == Step::Release) {
            allocator.Release(step.voiceOrChannel);
        } else {
            const int before = allocator.ChannelCount();
            const VoiceAllocator::Grant grant = allocator.Acquire(step.voiceOrChannel, step.looping);
            EXPECT_EQ(grant.channel, step.expectedChannel);
            EXPECT_EQ(grant.stolenVoice, step.expectedStolen);
            EXPECT_EQ(grant.grew, allocator.ChannelCount() > before);
            EXPECT_EQ(allocator.VoiceOn(grant.channel), step.voiceOrChannel);
        }
        EXPECT_EQ(allocator.ChannelCount(), step.expectedChannelCount);
        EXPECT_LE(allocator.ChannelCount(), cap);
    }
}

TEST(VoiceAllocator, GrowsOnDemandThenStealsTheOldestVoice) {
    RunScript(3, {
                     {Step::Acquire, 10, false, 0, -1, 1},
                     {Step::Acquire, 11, false, 1, -1, 2},
                     {Step::Acquire, 12, false, 2, -1, 3},
                     {Step::Acquire, 13, false, 0, 10, 3},  // full: 10 is the oldest
                     {Step::Release, 1, false, 0, 0, 3},    // 11 ended
                     {Step::Acquire, 14, false, 1, -1, 3},  // a free channel before any stealing
                     {Step::Acquire, 15, false, 2, 12, 3},  // now 12 is the oldest
                     {Step::Acquire, 16, false, 0, 13, 3},
                 });
}

TEST(VoiceAllocator, FreedChannelsAreReusedBeforeNewOnesAreMade) {
    RunScript(4, {
                     {Step::Acquire, 1, false, 0, -1, 1},
                     {Step::Release, 0, false, 0, 0, 1},
                     {Step::Acquire, 2, false, 0, -1, 1},
                     {Step::Release, 7, false, 0, 0, 1},  // out of range: ignored
                 });
}

TEST(VoiceAllocator, LoopingVoicesAreStolenOnlyWhenEveryVoiceLoops) {
    RunScript(2, {
                     {Step::Acquire, 1, true, 0, -1, 1},  // the music, oldest of all
                     {Step::Acquire, 2, false, 1, -1, 2},
                     {Step::Acquire, 3, false, 1, 2, 2},  // an effect goes, the music stays
                     {Step::Acquire, 4, true, 1, 3, 2},
                     {Step::Acquire, 5, false, 0, 1, 2},  // all loops: the oldest loop goes
                 });
}

TEST(VoiceAllocator, CapOfOneAlwaysGivesTheOnlyChannel) {
    RunScript(1, {
                     {Step::Acquire, 1, false, 0, -1, 1},
                     {Step::Acquire, 2, false, 0, 1, 1},
                 });
}

}  // namespace
}  // namespace platform
