#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace platform {

/// Plays a clip: volume 0..1 (times the listener volume), pitch (1 = as recorded; the clip then
/// lasts Duration() / pitch), loop. IsPlaying() is true from Play() until the clip has ended or
/// Stop() — with no audio device, for exactly the clip's duration of unscaled time.
class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const AudioClipRef& Clip() const { return clip_; }
    void SetClip(AudioClipRef clip) { clip_ = std::move(clip); }
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    /// Starts the clip from the beginning (restarts it when playing). Returns false, and stays
    /// silent, when there is no clip or the backend refuses.
    bool Play();
    void Stop();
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

/// The master volume of everything heard, 0..1.
class AudioListener {
public:
    static float Volume();
    static void SetVolume(float volume);
};

}  // namespace platform
