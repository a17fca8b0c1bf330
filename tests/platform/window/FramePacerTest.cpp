#include <gtest/gtest.h>

#include "platform/window/FramePacer.h"

namespace platform::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Clock = FramePacer::Clock;

// Frames that come back at these times (ms after the first) wait this long for their deadline.
TEST(FramePacerTest, WaitsForDeadlinesAFixedPeriodApartAndNeverWhenLate) {
    struct Case {
        int presentedAtMs;
        int waitMs;
    };
    // 50 frames a second: deadlines every 20 ms from the first call.
    const Case cases[] = {
        {0, 20},    // the first frame waits a whole period
        {22, 18},   // woke 2 ms late: the next deadline is still 40, no drift
        {45, 15},   // a slow frame, but early for its deadline at 60
        {85, 0},    // 5 ms late for 80: no sleep...
        {90, 10},   // ...and the deadline after it stays at 100
        {150, 0},   // 30 ms late for 120, more than a period: count again from here
        {151, 19},  // the deadline is 170
    };
    FramePacer pacer(50);
    const Clock::time_point start{};
    for (const Case& c : cases) {
        EXPECT_EQ(pacer.TimeToWait(start + milliseconds(c.presentedAtMs)), milliseconds(c.waitMs))
            << "presented at " << c.presentedAtMs << " ms";
    }
}

TEST(FramePacerTest, SixtyFramesASecondLastOneSecondWithoutDrift) {
    FramePacer pacer(60);
    Clock::time_point now{};
    for (int frame = 0; frame < 60; ++frame) now += pacer.TimeToWait(now) + nanoseconds(1);
    EXPECT_NEAR(std::chrono::duration<double>(now.time_since_epoch()).count(), 1.0, 1e-6);
}

TEST(FramePacerTest, ANonPositiveRateTurnsPacingOffAndANewRateStartsAfresh) {
    FramePacer pacer(0);
    EXPECT_EQ(pacer.TimeToWait(Clock::time_point{}), Clock::duration::zero());
    pacer.SetFrameRate(-5);
    EXPECT_EQ(pacer.FrameRate(), 0);
    EXPECT_EQ(pacer.TimeToWait(Clock::time_point{}), Clock::duration::zero());
    pacer.SetFrameRate(100);
    EXPECT_EQ(pacer.TimeToWait(Clock::time_point{} + milliseconds(500)), milliseconds(10));
}

}  // namespace
}  // namespace platform::testing
