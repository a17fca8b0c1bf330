#include "platform/audio/AudioClip.h"

#include <cstdlib>

namespace platform {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> interleavedStereo)
    : name_(std::move(name)), samples_(std::move(interleavedStereo)) {
    // Measured once here: the mixer needs it at every play, and a music clip is millions of samples.
    for (const std::int16_t sample : samples_) {
        const int magnitude = std::abs(static_cast<int>(sample));
        if (magnitude > peak_) peak_ = magnitude;
    }
}

}  // namespace platform
