/*
 * Splits a sample stream into low, band and high parts with two running sums; until SetCutoff is
 * called the coefficient is 0, so low and band stay silent.
 */
#include "game/feedback/synth/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace vellix::synth {

StateVariableFilter::StateVariableFilter(Mode mode, double damping) : mode_(mode), damping_(damping) {}

void StateVariableFilter::SetCutoff(double hertz) {
    const double cutoff = std::clamp(hertz, 10.0, kMaximumCutoff);
    // The 7000 Hz limit gives about 0.96.
    coefficient_ = 2.0 * std::sin(M_PI * cutoff / platform::AudioClip::kSampleRate);
}

float StateVariableFilter::Process(float input) {
    // Order matters: low takes the previous sample's band, then high takes the new low.
    low_ += coefficient_ * band_;
    const double high = input - low_ - damping_ * band_;
    band_ += coefficient_ * high;
    switch (mode_) {
        case Mode::Lowpass: return static_cast<float>(low_);
        case Mode::Bandpass: return static_cast<float>(band_);
        case Mode::Highpass: return static_cast<float>(high);
    }
    return 0.0f;
}

}  // namespace vellix::synth
