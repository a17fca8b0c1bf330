#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vellix::synth {

/// A sound being made: two float channels (full scale = 1) at 44100 Hz. A looping buffer wraps:
/// what is written past its end continues at its start, so a note or echo that rings across the
/// loop point is heard there when the loop repeats, and the loop has no seam.
class StereoBuffer {
public:
    /// frames long (at least one); looping as described above.
    StereoBuffer(std::size_t frames, bool looping);
    /// A buffer long enough for seconds of sound.
    static StereoBuffer ForSeconds(double seconds, bool looping = false);

    /// Length in frames (left-right pairs at 44100 Hz).
    std::size_t Frames() const { return left_.size(); }
    /// Whether writes past the end wrap to the start.
    bool Looping() const { return looping_; }
    /// Frame index nearest to a time in seconds.
    static std::size_t FrameAt(double seconds);

    /// Adds to one frame; past the end it wraps when looping, else it is dropped.
    void Add(std::size_t frame, float left, float right) {
        if (frame >= left_.size()) {
            if (!looping_) return;
            frame %= left_.size();
        }
        left_[frame] += left;
        right_[frame] += right;
    }
    /// Adds frames samples from next() (a callable returning float), each times leftGain and
    /// rightGain, from frame first on, wrapping or dropping like Add. next() is called once per
    /// frame in order, even for frames that are dropped, so generators keep their state right.
    template <typename Generator>
    void Write(std::size_t first, std::size_t frames, float leftGain, float rightGain, Generator&& next) {
        // In contiguous runs: no per-sample bounds checks in the synthesiser's inner loops.
        const std::size_t size = left_.size();
        std::size_t at = looping_ ? first % size : first;
        for (std::size_t done = 0; done < frames;) {
            const std::size_t run = at < size ? std::min(frames - done, size - at) : frames - done;
            if (at < size) {
                float* left = left_.data() + at;
                float* right = right_.data() + at;
                for (std::size_t i = 0; i < run; ++i) {
                    const float value = next();
                    left[i] += value * leftGain;
                    right[i] += value * rightGain;
                }
            } else {
                for (std::size_t i = 0; i < run; ++i) next();
            }
            done += run;
            at = looping_ ? 0 : size;
        }
    }
    /// Silences the whole buffer, to use it again.
    void Clear();
    /// Adds another buffer times gain, starting at a frame (wrapping like Add).
    void MixIn(const StereoBuffer& other, std::size_t atFrame, float gain = 1.0f);
    /// The most repeats AddEcho makes.
    static constexpr int kMaximumTaps = 8;
    /// Adds echoes of the present content: taps repeats (up to kMaximumTaps) delayFrames apart,
    /// each feedback times the last; pingPong swaps the sides on every other repeat.
    void AddEcho(std::size_t delayFrames, float feedback, int taps, bool pingPong);

    /// Rounds off the loudest moments: every sample, taken relative to the peak, goes through a
    /// tanh curve of that drive (above 0; more is rounder) and back to the same peak, so the
    /// quieter parts come up towards the loud ones (both sides alike, so the image stays put).
    void Saturate(float drive);
    /// The largest magnitude on either side.
    float Peak() const;
    /// The gain that puts the peak at dbfs (e.g. -6); 1 for silence.
    float GainToPeak(float dbfs) const;
    /// Left and right samples of one frame.
    float Left(std::size_t frame) const { return left_[frame]; }
    float Right(std::size_t frame) const { return right_[frame]; }

    /// The 16-bit clip of everything times gain, each sample clamped to full scale before it is
    /// rounded.
    platform::AudioClipRef ToClip(std::string name, float gain = 1.0f) const;

private:
    void AddEchoFrom(const StereoBuffer& dry, std::size_t delayFrames, float feedback, int taps, bool pingPong);

    std::vector<float> left_;
    std::vector<float> right_;
    bool looping_;
};

}  // namespace vellix::synth
