#pragma once

#include <cstddef>

namespace vellix::synth {

/// The loudness contour of one note or burst, one level per sample: a linear rise from silence,
/// an exponential decay, and a linear fade to silence over the last samples. Computed step by step
/// and inline, with one add or multiply per stage and sample, because the music renders millions
/// of samples at start-up.
class Envelope {
public:
    /// Seconds of attack, of decay to 1/e (0 = hold) and of release, over frames samples in all.
    Envelope(double attack, double decay, double release, std::size_t frames);

    /// The level of the next sample, 0..1.
    float Next() {
        const double level = level_ * fade_;
        if (attackLeft_ > 0) {
            --attackLeft_;
            level_ += attackStep_;
        } else {
            level_ *= decayFactor_;
        }
        if (untilRelease_ > 0) {
            --untilRelease_;
        } else {
            fade_ = fade_ > fadeStep_ ? fade_ - fadeStep_ : 0.0;
        }
        return static_cast<float>(level);
    }

private:
    double level_ = 0.0;  // the attack's ramp, then the decaying level
    double attackStep_;
    double decayFactor_;
    std::size_t attackLeft_;
    double fade_;  // the release's fade, 1 until it starts
    double fadeStep_;
    std::size_t untilRelease_;
};

}  // namespace vellix::synth
