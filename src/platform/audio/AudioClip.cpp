#include "platform/audio/AudioClip.h"

#include <cstdlib>

namespace platform {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> interleavedStereo)
    : name_(std::move(name)), frames_(interleavedStereo.size() / 2) {
    std::call_once(made_, [this, &interleavedStereo] { Keep(std::move(interleavedStereo)); });
}

AudioClip::AudioClip(std::string name, std::size_t frames, Rendering render)
    : name_(std::move(name)), frames_(frames), render_(std::move(render)) {}

const std::vector<std::int16_t>& AudioClip::Samples() const {
    std::call_once(made_, [this] { Keep(render_ ? render_() : std::vector<std::int16_t>{}); });
    return samples_;
}

int AudioClip::Peak() const {
    Samples();
    return peak_;
}

void AudioClip::Keep(std::vector<std::int16_t> samples) const {
    // Whole frames only, and exactly as many as the clip says it has.
    samples.resize(frames_ * 2, 0);
    samples_ = std::move(samples);
    // Measured once here: the mixer needs it at every play, and a music clip is millions of samples.
    for (const std::int16_t sample : samples_) {
        const int magnitude = std::abs(static_cast<int>(sample));
        if (magnitude > peak_) peak_ = magnitude;
    }
}

}  // namespace platform
