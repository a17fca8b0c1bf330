#pragma once

#include "game/feedback/synth/NoiseBurst.h"
#include "game/feedback/synth/StereoBuffer.h"
#include "game/feedback/synth/Tone.h"

namespace vellix::synth {

/// Renders notes and noise bursts into a buffer, adding to what is there.
class Synthesizer {
public:
    /// Adds one tone at its start time.
    static void Render(const Tone& tone, StereoBuffer& out);
    /// Adds one noise burst at its start time.
    static void Render(const NoiseBurst& burst, StereoBuffer& out);
    /// The frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
    static double NoteHz(double midiNote);
};

}  // namespace vellix::synth
