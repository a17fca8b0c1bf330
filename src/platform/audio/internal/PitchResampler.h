#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

/// Makes a copy of a clip that plays pitch times faster at the same sample rate. SDL_mixer has no
/// playback-rate control, so the mixer backend plays these copies (cached per clip and pitch)
/// rather than resampling in a channel effect: an effect can only rewrite a chunk of the same
/// length in place, so it cannot change how long a clip lasts.
class PitchResampler {
public:
    /// Interleaved stereo frames resampled by linear interpolation: round(frames / pitch) frames
    /// (at least one for a non-empty input). pitch must be positive and finite; an odd trailing
    /// sample is dropped.
    static std::vector<std::int16_t> Resample(std::span<const std::int16_t> interleavedStereo, float pitch);
};

}  // namespace platform
