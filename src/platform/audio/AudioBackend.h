#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace platform {

/// Where voices sound: the SDL_mixer device or the silent stand-in of headless runs. Voices are
/// named by ids that the backend hands out in sequence (wrapping after 2^31 plays); an id that
/// is not playing any more (ended, stopped or stolen) simply reads as not playing. Frame-loop
/// thread only.
class AudioBackend {
public:
    /// What one play asks for.
    struct VoiceRequest {
        AudioClipRef clip;        ///< never null, at least one frame long
        float pitch = 1.0f;       ///< playback rate factor, already within AudioSource's bounds
        bool loop = false;        ///< repeat until stopped
        float volume = 1.0f;      ///< the source's volume 0..1, before the master volume
        std::uint64_t frame = 0;  ///< the engine frame in which the play was asked for
    };

    virtual ~AudioBackend() = default;

    /// "SDL_mixer" or "silent", for logs and state dumps.
    virtual const char* Name() const = 0;
    /// True when voices reach a device someone can hear.
    virtual bool Audible() const = 0;
    /// Starts a voice; returns its id (0 or more), or -1 when the backend refuses.
    virtual int Start(const VoiceRequest& request) = 0;
    /// Silences a voice at once; unknown ids are ignored.
    virtual void Stop(int voice) = 0;
    /// True while the voice is sounding.
    virtual bool IsPlaying(int voice) const = 0;
    /// Changes a playing voice's source volume, 0..1.
    virtual void SetVoiceVolume(int voice, float volume) = 0;
    /// The master (listener) volume 0..1 that multiplies every voice.
    virtual void SetMasterVolume(float volume) = 0;
    /// Called once a frame, after the frame's clock has moved: seconds of unscaled time since the
    /// last frame and the engine's number of this frame.
    virtual void Advance(double unscaledSeconds, std::uint64_t frame) = 0;
    /// Voices sounding now.
    virtual int PlayingVoiceCount() const = 0;
};

}  // namespace platform
