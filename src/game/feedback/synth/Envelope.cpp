#include "game/feedback/synth/Envelope.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace vellix::synth {
namespace {

std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::max(std::llround(seconds * platform::AudioClip::kSampleRate), 1LL));
}

}  // namespace

Envelope::Envelope(double attack, double decay, double release, std::size_t frames)
    : attackStep_(1.0 / static_cast<double>(Frames(attack))),
      decayFactor_(decay > 0.0 ? std::exp(-1.0 / (decay * platform::AudioClip::kSampleRate)) : 1.0),
      attackLeft_(Frames(attack)) {
    // A release longer than the sound starts part-way down, so that it still ends in silence.
    const std::size_t releaseFrames = Frames(release);
    fadeStep_ = 1.0 / static_cast<double>(releaseFrames);
    fade_ = std::min(1.0, static_cast<double>(frames) * fadeStep_);
    untilRelease_ = frames > releaseFrames ? frames - releaseFrames : 0;
}

}  // namespace vellix::synth
