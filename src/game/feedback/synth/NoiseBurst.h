#pragma once

#include <cstdint>

#include "game/feedback/synth/StateVariableFilter.h"

namespace vellix::synth {

/// Filtered white noise to render: hats, snares, puffs of air, whooshes. The filter's cutoff
/// glides from cutoffStartHz to cutoffEndHz; the level has the same attack, decay and release
/// as a Tone.
struct NoiseBurst {
    double start = 0.0;      ///< seconds from the buffer's start
    double length = 0.05;    ///< seconds, release included
    double attack = 0.001;   ///< seconds of linear rise from silence
    double decay = 0.0;      ///< seconds for the level to fall to 1/e after the attack; 0 holds
    double release = 0.005;  ///< seconds of linear fade to silence at the end
    double gain = 1.0;       ///< level at the top of the attack, 0..1
    double pan = 0.0;        ///< -1 left .. 1 right
    StateVariableFilter::Mode filter = StateVariableFilter::Mode::Lowpass;  ///< which band is kept
    double cutoffStartHz = 7000.0;  ///< the filter's cutoff (or centre) at the start, Hz
    double cutoffEndHz = 7000.0;    ///< and at the end, Hz (an exponential glide)
    double damping = 1.4;           ///< the filter's damping: lower rings more
    std::uint32_t seed = 1;         ///< the same seed gives the same noise, so every start-up sounds alike
};

}  // namespace vellix::synth
