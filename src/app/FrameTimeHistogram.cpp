/*
 * Sorts frame times into buckets spaced evenly on a logarithmic scale and answers quantiles by
 * walking the counts. Add also tracks the exact smallest and largest time, which Quantile returns
 * for the end ranks and uses to bound its estimates.
 */
#include "app/FrameTimeHistogram.h"

#include <algorithm>
#include <cmath>

namespace vellix {

namespace {

constexpr double kSmallestMs = 1e-4;
constexpr double kLargestMs = 1e6;
constexpr double kBucketRatio = 1.01;
const double kLogRatio = std::log(kBucketRatio);
// ln(1e10) / ln(1.01) is about 2314.1, so there are 2315 buckets. kLogRatio must stay defined
// above, as it is needed here.
const int kBucketCount = static_cast<int>(std::ceil(std::log(kLargestMs / kSmallestMs) / kLogRatio));

}  // namespace

FrameTimeHistogram::FrameTimeHistogram() : counts_(static_cast<std::size_t>(kBucketCount), 0) {}

int FrameTimeHistogram::BucketOf(double milliseconds) {
    if (!(milliseconds > kSmallestMs)) return 0;  // also NaN
    if (milliseconds >= kLargestMs) return kBucketCount - 1;
    // For 1 ms, ln(10000) / ln(1.01) is about 925.6, so bucket 925, whose middle is about 0.999
    // ms.
    const int bucket = static_cast<int>(std::log(milliseconds / kSmallestMs) / kLogRatio);
    return std::clamp(bucket, 0, kBucketCount - 1);
}

double FrameTimeHistogram::MiddleOf(int bucket) { return kSmallestMs * std::exp((bucket + 0.5) * kLogRatio); }

void FrameTimeHistogram::Add(double milliseconds) {
    // A NaN kept as it is would spoil the smallest and largest times.
    if (std::isnan(milliseconds)) milliseconds = 0.0;
    ++counts_[static_cast<std::size_t>(BucketOf(milliseconds))];
    smallest_ = count_ == 0 ? milliseconds : std::min(smallest_, milliseconds);
    largest_ = count_ == 0 ? milliseconds : std::max(largest_, milliseconds);
    ++count_;
}

double FrameTimeHistogram::Quantile(double fraction) const {
    if (count_ == 0) return 0.0;
    const double clamped = fraction > 0.0 ? std::min(fraction, 1.0) : 0.0;  // NaN counts as 0
    // Rank counts from 0: for 100 frames, fraction 0.99 gives 98.51, cut to rank 98.
    const auto rank = static_cast<std::uint64_t>(clamped * static_cast<double>(count_ - 1) + 0.5);
    if (rank == 0) return smallest_;
    if (rank + 1 >= static_cast<std::uint64_t>(count_)) return largest_;
    std::uint64_t below = 0;
    for (int bucket = 0; bucket < kBucketCount; ++bucket) {
        below += counts_[static_cast<std::size_t>(bucket)];
        // Without the clamp, a bucket's middle could lie outside the times measured.
        if (below > rank) return std::clamp(MiddleOf(bucket), smallest_, largest_);
    }
    return largest_;
}

}  // namespace vellix
