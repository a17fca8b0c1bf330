#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// A sound in memory: 16-bit signed stereo PCM, interleaved (left, right), at SampleRate().
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<std::int16_t> interleavedStereo);

    const std::string& Name() const { return name_; }
    const std::vector<std::int16_t>& Samples() const { return samples_; }
    int SampleRate() const { return kSampleRate; }
    /// Frames (left-right pairs).
    std::size_t FrameCount() const { return samples_.size() / 2; }
    /// Length in seconds at pitch 1.
    float Duration() const { return static_cast<float>(FrameCount()) / kSampleRate; }
    /// The largest sample magnitude, 0..32768; the mixer sizes its headroom by it.
    int Peak() const { return peak_; }

    /// The backend's copy of this clip, opaque. Engine use only.
    void* NativeChunk() const { return chunk_.get(); }
    void SetNativeChunk(std::shared_ptr<void> chunk) const { chunk_ = std::move(chunk); }

private:
    std::string name_;
    std::vector<std::int16_t> samples_;
    int peak_ = 0;
    mutable std::shared_ptr<void> chunk_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace platform
