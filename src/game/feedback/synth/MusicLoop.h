#pragma once

#include "game/feedback/synth/StereoBuffer.h"

namespace vellix::synth {

/// The background music: a calm loop in C major at 100 beats a minute, four passes of the
/// Fmaj7–G7–Em7–Am7 progression (16 bars, 38.4 s). Soft pads, a plucked bass, bell arpeggios with
/// a ping-pong echo and light drums throughout; a lead melody joins in the last two passes. It is
/// rendered into a looping buffer, so every tail that rings past the end sounds at the start: the
/// loop repeats without a seam.
class MusicLoop {
public:
    static constexpr double kBeatsPerMinute = 100.0;  ///< the tempo: unhurried
    static constexpr int kBeatsPerBar = 4;            ///< four-four time
    static constexpr int kBarsPerPass = 4;            ///< one pass of the progression, a bar per chord
    static constexpr int kPasses = 4;                 ///< passes in the loop

    /// Seconds in one beat.
    static constexpr double BeatSeconds() { return 60.0 / kBeatsPerMinute; }
    /// Seconds in the whole loop.
    static constexpr double LoopSeconds() { return BeatSeconds() * kBeatsPerBar * kBarsPerPass * kPasses; }

    /// Renders the whole loop (tens of milliseconds: millions of samples).
    static StereoBuffer Render();
    /// Frames in the rendered loop, known without rendering it.
    static std::size_t Frames();
};

}  // namespace vellix::synth
