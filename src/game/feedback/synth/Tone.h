#pragma once

#include "game/feedback/synth/Waveform.h"

namespace vellix::synth {

/// One pitched note to render: a wave that glides from startHz to endHz, shaped by a linear
/// attack, an exponential decay and a short release to silence (so that no note ends in a click),
/// with optional frequency modulation (bells) and vibrato.
struct Tone {
    double start = 0.0;             ///< seconds from the buffer's start
    double length = 0.1;            ///< seconds, release included
    double startHz = 440.0;         ///< pitch at the start, Hz
    double endHz = 440.0;           ///< pitch at the end, Hz (an exponential glide)
    double attack = 0.002;          ///< seconds of linear rise from silence
    double decay = 0.0;             ///< seconds for the level to fall to 1/e after the attack; 0 holds
    double release = 0.005;         ///< seconds of linear fade to silence at the end
    double gain = 1.0;              ///< level at the top of the attack, 0..1
    double pan = 0.0;               ///< -1 left .. 1 right, at constant power
    Wave wave = Wave::Sine;         ///< the shape of the carrier
    double fmRatio = 0.0;           ///< modulator frequency over carrier frequency; 0 = no modulation
    double fmIndex = 0.0;           ///< modulation depth at the start, radians
    double fmDecay = 0.1;           ///< seconds for the depth to fall to 1/e (bells brighten, then mellow)
    double vibratoHz = 0.0;         ///< vibrato rate, Hz
    double vibratoSemitones = 0.0;  ///< vibrato depth either way, semitones (small)
};

}  // namespace vellix::synth
