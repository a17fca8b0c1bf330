#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/MixHeadroom.h"
#include "platform/audio/internal/VoiceAllocator.h"

namespace platform {

/// Voices on SDL_mixer channels (44100 Hz, stereo, 16-bit; SDL converts for the device).
/// Channels are allocated on demand up to the voice cap and the oldest voice is stolen when none
/// is free (see VoiceAllocator). Every channel's volume is the source volume × the master volume ×
/// a shared headroom gain (see MixHeadroom), so overlapping effects never clip. A pitch other than
/// 1 plays a resampled copy of the clip, cached on the clip (see PitchResampler).
class MixerAudioBackend : public AudioBackend {
public:
    /// Frames per mixing buffer: about 23 ms, short enough for effects to feel immediate.
    static constexpr int kBufferFrames = 1024;

    /// Opens SDL's audio and the mixer; null, with the reason, when no device opens. A driver
    /// nobody hears ("dummy", "disk") counts as no device unless acceptSilentDrivers, so that
    /// headless runs time their sounds by the clock rather than by a device thread.
    static std::unique_ptr<MixerAudioBackend> Open(int voiceCap, bool acceptSilentDrivers, std::string& reason);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* Name() const override { return "SDL_mixer"; }
    bool Audible() const override { return true; }
    int Start(const VoiceRequest& request) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVoiceVolume(int voice, float volume) override;
    void SetMasterVolume(float volume) override;
    void Advance(double unscaledSeconds, std::uint64_t frame) override;
    int PlayingVoiceCount() const override;

    /// Mixer channels allocated so far (grows on demand up to the voice cap).
    int ChannelCount() const { return allocator_.ChannelCount(); }
    /// The channel a playing voice is on, or -1.
    int ChannelOf(int voice) const;

private:
    struct Voice;
    explicit MixerAudioBackend(int voiceCap);
    void ReapFinished();
    /// A channel for a new voice: a free or new one, or the oldest voice's, halted.
    int TakeChannel(int voice, bool looping);
    void Forget(int voice);
    float SummedPeaks() const;
    void ApplyLevels();

    VoiceAllocator allocator_;
    MixHeadroom headroom_;
    std::unordered_map<int, std::unique_ptr<Voice>> voices_;
    float master_ = 1.0f;
    int nextVoice_ = 0;
};

}  // namespace platform
