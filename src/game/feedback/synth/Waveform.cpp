/*
 * Samples one sine period, both end points included, into the table that Waveform::Sine
 * interpolates.
 */
#include "game/feedback/synth/Waveform.h"

namespace vellix::synth {

Waveform::SineTable Waveform::BuildSineTable() {
    SineTable values{};
    for (int i = 0; i <= kTableSize; ++i) values[i] = static_cast<float>(std::sin(2.0 * M_PI * i / kTableSize));
    return values;
}

}  // namespace vellix::synth
