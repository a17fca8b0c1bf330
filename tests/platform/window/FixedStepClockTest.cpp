/*
 * Checks that FixedStepClock turns uneven display frames into fixed steps at the chosen speed, and
 * limits the steps after a stall.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/FixedStepClock.h"

namespace platform::testing {
namespace {

constexpr double kStep = 1.0 / 60.0;

/// Steps run over a second of display frames of frameSeconds each, at speed.
int StepsInOneSecond(double frameSeconds, double speed) {
    FixedStepClock clock(kStep);
    clock.SetSpeed(speed);
    int steps = 0;
    // The tolerance prevents an extra frame when sixty additions of 1/60 end just below 1.
    for (double elapsed = 0.0; elapsed < 1.0 - 1e-9; elapsed += frameSeconds) {
        clock.Advance(frameSeconds);
        while (clock.Step()) ++steps;
    }
    return steps;
}

TEST(FixedStepClock, AnyDisplayRateRunsSixtyFixedStepsASecondTimesTheSpeed) {
    struct Case {
        double displayRate;
        double speed;
        int steps;
    };
    const std::vector<Case> cases = {
        {60, 1, 60},  {59.94, 1, 60}, {30, 1, 60},   {144, 1, 60}, {240, 1, 60},
        {60, 2, 120}, {60, 4, 240},   {144, 4, 240}, {60, 0, 0},
    };
    for (const Case& test : cases) {
        const int steps = StepsInOneSecond(1.0 / test.displayRate, test.speed);
        // One step of slack covers a remainder still waiting in the clock and rounding at the step
        // boundary.
        EXPECT_NEAR(steps, test.steps, 1) << test.displayRate << " Hz at " << test.speed << "x";
    }
}

TEST(FixedStepClock, AStallRunsAFewStepsAndDropsTheRest) {
    FixedStepClock clock(kStep);
    clock.Advance(2.0);  // counted as a quarter of a second at most
    int steps = 0;
    bool lastSeen = false;
    // A quarter of a second holds 15 steps, but the per-frame limit ends the loop.
    while (clock.Step()) {
        ++steps;
        lastSeen = clock.LastStepOfFrame();
    }
    EXPECT_EQ(steps, FixedStepClock::kMostStepsPerFrame);
    EXPECT_TRUE(lastSeen);
    // Adds no time, so any step now could only come from leftover backlog.
    clock.Advance(0.0);
    EXPECT_FALSE(clock.Step()) << "the backlog was dropped";
}

}  // namespace
}  // namespace platform::testing
