/*
 * Resamples a clip by walking the source at a step of pitch frames for each output frame and
 * blending the two source frames around that position, left and right separately.
 */
#include "platform/audio/internal/PitchResampler.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<std::int16_t> PitchResampler::Resample(std::span<const std::int16_t> interleavedStereo, float pitch) {
    const std::size_t frames = interleavedStereo.size() / 2;
    // The negated test also rejects NaN, which would pass a plain pitch <= 0 check.
    if (frames == 0 || !(pitch > 0.0f) || !std::isfinite(pitch)) return {};
    const double step = static_cast<double>(pitch);
    const auto rounded = static_cast<std::size_t>(std::llround(static_cast<double>(frames) / step));
    const std::size_t outFrames = std::max<std::size_t>(rounded, 1);
    std::vector<std::int16_t> out(outFrames * 2);
    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        const double position = static_cast<double>(frame) * step;
        const std::size_t first = std::min(static_cast<std::size_t>(position), frames - 1);
        // Past the last frame both neighbours are that frame, so its value is held: 3 frames at
        // pitch 0.5 give 6, and the sixth, at position 2.5, repeats frame 2.
        const std::size_t second = std::min(first + 1, frames - 1);
        const double weight = std::min(position - static_cast<double>(first), 1.0);
        for (std::size_t side = 0; side < 2; ++side) {
            const double a = interleavedStereo[first * 2 + side];
            const double b = interleavedStereo[second * 2 + side];
            // Between two 16-bit values, so the rounded result is one too.
            out[frame * 2 + side] = static_cast<std::int16_t>(std::lround(a + (b - a) * weight));
        }
    }
    return out;
}

}  // namespace platform
