/*
 * Compares FrameTimeHistogram's quantiles with exact ones taken from a sorted list of the same
 * times, over several distributions, then checks the empty histogram and times at or beyond its
 * range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "app/FrameTimeHistogram.h"

namespace vellix {
namespace {

/// The exact nearest-rank quantile of a list of times.
double Exact(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cast rounds to the nearest rank: for 50000 values, 0.99 * 49999 + 0.5
    // = 49499.51 gives index 49499. The list must not be empty, or size() - 1 wraps around.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(values.size() - 1, index)];
}

TEST(FrameTimeHistogram, MedianAndP99StayWithinHalfAPercentOfTheExactOnes) {
    // The fixed seed repeats the same draws on each run; the cases share this generator, so
    // reordering them changes their values.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const struct {
        const char* name;
        std::function<double()> draw;
    } cases[] = {
        {"steady frames", [] { return 1.25; }},
        {"uniform 0.5 to 20 ms", [&] { return 0.5 + 19.5 * uniform(random); }},
        {"fast frames with 5 % slow ones",
         [&] { return uniform(random) < 0.95 ? 0.2 + 0.1 * uniform(random) : 30.0 + 10.0 * uniform(random); }},
        {"heavy tail", [&] { return 0.05 / std::pow(1.0 - uniform(random), 1.5); }},
        {"microseconds", [&] { return 0.001 + 0.004 * uniform(random); }},
    };
    for (const auto& [name, draw] : cases) {
        FrameTimeHistogram histogram;
        std::vector<double> values;
        for (int i = 0; i < 50000; ++i) {
            values.push_back(draw());
            histogram.Add(values.back());
        }
        EXPECT_EQ(histogram.Count(), 50000) << name;
        for (const double fraction : {0.0, 0.5, 0.99, 1.0}) {
            const double exact = Exact(values, fraction);
            EXPECT_NEAR(histogram.Quantile(fraction), exact, exact * 0.005) << name << " at " << fraction;
        }
    }
}

TEST(FrameTimeHistogram, CountsTimesOutsideItsRangeAtItsEnds) {
    FrameTimeHistogram histogram;
    EXPECT_EQ(histogram.Quantile(0.5), 0.0);
    for (const double ms : {-1.0, 0.0, std::nan(""), 5e9, 2.0}) histogram.Add(ms);
    EXPECT_EQ(histogram.Count(), 5);
    EXPECT_EQ(histogram.Quantile(0.0), -1.0);
    EXPECT_EQ(histogram.Quantile(1.0), 5e9);
    // By the rank rule of Exact, 0.75 * 4 + 0.5 = 3.5 picks index 3. That is 2.0 only if NaN is
    // counted at the low end, beside -1 and 0.
    EXPECT_NEAR(histogram.Quantile(0.75), 2.0, 0.01);
}

}  // namespace
}  // namespace vellix
