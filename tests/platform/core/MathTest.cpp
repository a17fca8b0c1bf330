/*
 * Checks the math helpers and the random generator at their edges: clamping, overshoot, values
 * that do not fit an int, and range bounds. The cases are independent of each other, and the
 * generators are seeded so that a run can be repeated.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace platform {
namespace {

TEST(Math, LerpClampsButLerpUnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_TRUE(ApproximatelyEqual(Lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 2.0f), Vec3(2, 4, 6)));
}

TEST(Math, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, step, expected;
    };
    const Case cases[] = {{0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 4, 6}, {1, 0, 4, 0}, {5, 5, 1, 5}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(MoveTowards(c.current, c.target, c.step), c.expected);
    EXPECT_TRUE(ApproximatelyEqual(MoveTowards(Vec2(0, 0), Vec2(3, 4), 10.0f), Vec2(3, 4)));
    // The distance from (0, 0) to (3, 4) is 5, so a step of 2.5 goes half way along the line
    // instead of 2.5 on each axis.
    EXPECT_TRUE(ApproximatelyEqual(MoveTowards(Vec2(0, 0), Vec2(3, 4), 2.5f), Vec2(1.5f, 2.0f)));
}

TEST(Math, ApproximateEqualityUsesSquaredDistance) {
    EXPECT_TRUE(ApproximatelyEqual(Vec2(1, 1), Vec2(1.000001f, 1)));
    // A difference of 0.001 is about 0.000001 once squared, and that must already count as
    // different.
    EXPECT_FALSE(ApproximatelyEqual(Vec2(1, 1), Vec2(1.001f, 1)));
}

// In C++, converting NaN or an out-of-range float to int is undefined, and so is signed overflow.
// These helpers must give a fixed result instead.
TEST(Math, ConversionsAndCountersHaveNoUndefinedBehaviour) {
    EXPECT_EQ(SaturatingToInt(1e20f), INT_MAX);
    EXPECT_EQ(SaturatingToInt(-1e20f), INT_MIN);
    EXPECT_EQ(SaturatingToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(SaturatingToInt(-3.7f), -3);
    EXPECT_EQ(WrappingAdd(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(WrappingSubtract(INT_MIN, 1), INT_MAX);
    EXPECT_EQ(ChannelToByte(2.0f), 255);
    EXPECT_EQ(ChannelToByte(-1.0f), 0);
}

TEST(Random, RangesKeepTheirBoundsAndSeedsRepeat) {
    Random random(42);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer range excludes its upper bound, while the float range below may reach it.
        const int value = random.Range(15, 35);
        ASSERT_GE(value, 15);
        ASSERT_LT(value, 35);
        sawLow |= value == 15;
        const float f = random.Range(0.01f, 0.05f);
        ASSERT_GE(f, 0.01f);
        ASSERT_LE(f, 0.05f);
        ASSERT_LE(random.InsideUnitSphere().Length(), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(random.Range(5, 5), 5);
    // The width of this range does not fit in an int, so computing it as one would overflow.
    EXPECT_EQ(random.Range(INT_MIN, INT_MAX) < INT_MAX, true);

    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

}  // namespace
}  // namespace platform
