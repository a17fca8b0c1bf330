/*
 * Derives one gain from the voices' summed peaks; Limit() only lowers it, while Recover() also
 * lets it climb back with elapsed time.
 */
#include "platform/audio/MixHeadroom.h"

#include <algorithm>
#include <cmath>

namespace platform {

float MixHeadroom::GainFor(float summedPeaks) {
    if (!(summedPeaks > kFullScale)) return 1.0f;  // also NaN: nothing sensible to scale by
    // Two voices peaking at 32767 each sum to 65534, which gives 0.5.
    return kFullScale / summedPeaks;
}

int MixHeadroom::ChannelVolume(float gain) {
    constexpr float kMixerMaximum = 128.0f;  // MIX_MAX_VOLUME
    if (!(gain > 0.0f)) return 0;
    return static_cast<int>(std::floor(std::min(gain, 1.0f) * kMixerMaximum));
}

void MixHeadroom::Limit(float summedPeaks) { gain_ = std::min(gain_, GainFor(summedPeaks)); }

void MixHeadroom::Recover(float summedPeaks, float seconds) {
    const float target = GainFor(summedPeaks);
    if (target <= gain_) {
        gain_ = target;
        return;
    }
    // After 0.15 s the step is 2, so a gain of 0.25 becomes 0.5 unless the target is lower.
    const float step = std::exp2(std::max(seconds, 0.0f) / kRecoverySeconds);
    gain_ = std::min(target, std::max(gain_, 1e-4f) * step);  // from a tiny floor: 0 would never grow
}

}  // namespace platform
