#pragma once

namespace platform {

/// Keeps the mix within 16 bits: every voice is scaled by one shared gain so that the voices'
/// peaks, times their volumes, add up to at most full scale. SDL_mixer adds channels with
/// saturation, so a mix that merely looks loud is clipped (eight voices of a 6000-amplitude sine
/// clip half their samples); a bound on the sum of peaks is the one a channel gain can guarantee.
/// The gain drops at once when a voice starts and recovers smoothly when voices end, so the mix
/// breathes rather than jumps.
class MixHeadroom {
public:
    /// The largest sum of sample magnitudes a 16-bit mix holds.
    static constexpr float kFullScale = 32767.0f;
    /// Seconds the shared gain takes to double while recovering.
    static constexpr float kRecoverySeconds = 0.15f;

    /// The largest shared gain, 0..1, for voices whose peaks times volumes add up to summedPeaks
    /// (sample units, 0..).
    static float GainFor(float summedPeaks);
    /// SDL_mixer's channel volume, 0..128, for a linear gain; rounded down, so that a channel
    /// never plays louder than its gain allows.
    static int ChannelVolume(float gain);

    /// The shared gain now, 0..1.
    float Gain() const { return gain_; }
    /// Lowers the shared gain at once to what summedPeaks allows (never raises it): before a voice
    /// starts.
    void Limit(float summedPeaks);
    /// Moves the shared gain toward what summedPeaks allows over seconds of real time: down at
    /// once, up by at most a doubling per kRecoverySeconds.
    void Recover(float summedPeaks, float seconds);

private:
    float gain_ = 1.0f;
};

}  // namespace platform
