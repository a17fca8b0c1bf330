#pragma once

#include <cstdint>
#include <vector>

namespace vellix {

/// Frame times of a run, kept as counts in buckets whose width is a fixed fraction (1 %) of
/// their value: a run of any length takes the same memory, and a quantile is within half a
/// bucket (0.5 %) of the exact one between 0.1 µs and 1000 s.
class FrameTimeHistogram {
public:
    FrameTimeHistogram();

    /// Counts one frame's time in milliseconds; times outside the range count at its ends.
    void Add(double milliseconds);
    /// Frames counted.
    long long Count() const { return count_; }
    /// The time in milliseconds below which the given fraction (0…1) of the frames fall, by
    /// nearest rank as on the sorted list of times (the fastest and slowest exactly); 0 when no
    /// frame was counted.
    double Quantile(double fraction) const;

private:
    static int BucketOf(double milliseconds);
    static double MiddleOf(int bucket);

    std::vector<std::uint64_t> counts_;
    long long count_ = 0;
    double smallest_ = 0.0;
    double largest_ = 0.0;
};

}  // namespace vellix
