#pragma once

#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace platform {

/// The backend of headless runs and machines without sound: nothing is heard, but every voice
/// plays for exactly its clip's duration / pitch of unscaled time (looping voices until stopped),
/// so that code waiting for a sound to end behaves as it does with a device. Time is counted from
/// the frame after the one in which the voice started, whatever the module order in that frame.
/// No voice cap: headless runs keep every voice for its whole length.
class NullAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    bool Audible() const override { return false; }
    int Start(const VoiceRequest& request) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVoiceVolume(int /*voice*/, float /*volume*/) override {}
    void SetMasterVolume(float /*volume*/) override {}
    void Advance(double unscaledSeconds, std::uint64_t frame) override;
    int PlayingVoiceCount() const override { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        double remainingSeconds;
        bool loop;
        std::uint64_t startFrame;
    };
    std::unordered_map<int, Voice> voices_;
    int nextVoice_ = 0;
};

}  // namespace platform
