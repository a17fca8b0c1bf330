#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

/// A sound in memory: 16-bit signed stereo PCM, interleaved (left, right), at SampleRate().
/// The samples may be made on first use: a run without sound never synthesises them.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    /// Makes the interleaved stereo samples of a clip made with a rendering.
    using Rendering = std::function<std::vector<std::int16_t>()>;

    AudioClip(std::string name, std::vector<std::int16_t> interleavedStereo);
    /// A clip frames long whose samples render makes at the first Samples() or Peak() call
    /// (once, from any thread); a rendering of another length is cut or padded with silence.
    AudioClip(std::string name, std::size_t frames, Rendering render);

    const std::string& Name() const { return name_; }
    /// The samples, made now when they were not yet.
    const std::vector<std::int16_t>& Samples() const;
    int SampleRate() const { return kSampleRate; }
    /// Frames (left-right pairs).
    std::size_t FrameCount() const { return frames_; }
    /// Length in seconds at pitch 1.
    float Duration() const { return static_cast<float>(FrameCount()) / kSampleRate; }
    /// The largest sample magnitude, 0..32768; the mixer sizes its headroom by it.
    int Peak() const;

    /// The backend's copy of this clip, opaque. Engine use only.
    void* NativeChunk() const { return chunk_.get(); }
    void SetNativeChunk(std::shared_ptr<void> chunk) const { chunk_ = std::move(chunk); }

private:
    void Keep(std::vector<std::int16_t> samples) const;

    std::string name_;
    std::size_t frames_ = 0;
    Rendering render_;
    mutable std::once_flag made_;
    mutable std::vector<std::int16_t> samples_;
    mutable int peak_ = 0;
    mutable std::shared_ptr<void> chunk_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace platform
