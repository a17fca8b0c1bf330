#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/scene/Component.h"

namespace platform {

/// Plays a clip: volume 0..1 (times the listener volume), pitch (1 = as recorded; the clip then
/// lasts Duration() / pitch), loop. IsPlaying() is true from Play() until the clip has ended or
/// Stop() — with no audio device, for exactly the clip's duration of unscaled time.
///
/// Playing needs an AudioModule in the running engine and an enabled source on an active object;
/// the source stops when its object is deactivated, when it is disabled and when it is destroyed.
/// A copy (a cloned object) takes the settings, never the playing voice.
class AudioSource : public Component {
public:
    /// Pitch is kept within these bounds (a factor on the playback rate).
    static constexpr float kMinimumPitch = 0.1f;
    static constexpr float kMaximumPitch = 4.0f;

    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    /// The clip played by Play(); may be null.
    const AudioClipRef& Clip() const { return clip_; }
    void SetClip(AudioClipRef clip) { clip_ = std::move(clip); }
    /// Loudness 0..1 before the listener volume; applied at once to a playing voice.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    /// Playback rate factor within kMinimumPitch..kMaximumPitch; takes effect at the next Play().
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    /// Whether Play() repeats the clip until Stop(); takes effect at the next Play().
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    /// Starts the clip from the beginning (restarts it when playing). Returns false, and stays
    /// silent, when there is no clip or the backend refuses (also when the source is disabled or
    /// its object inactive, or no AudioModule runs).
    bool Play();
    /// Silences the source at once; nothing happens when it is not playing.
    void Stop();
    /// True while the voice started by the last Play() is sounding.
    bool IsPlaying() const;

    void OnActiveChanged(bool activeInHierarchy) override;
    void OnEnabledChanged() override;
    void OnDetached() override;

private:
    friend class AudioModule;
    AudioClipRef clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    int voice_ = -1;  ///< the backend's voice while playing
};

}  // namespace platform
