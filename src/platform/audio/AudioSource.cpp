/*
 * Keeps the settings of one sound and the id of its voice, and hands both to the running
 * AudioModule. Deactivation, disabling, detaching and destruction all end in Stop(), which does
 * nothing when no voice is held.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioModule.h"
#include "platform/core/Math.h"

namespace platform {

// voice_ is left out and keeps its default of -1, so stopping or destroying the copy does not
// touch the original's voice.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip_(other.clip_), volume_(other.volume_), pitch_(other.pitch_), loop_(other.loop_) {}

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? Clamp01(volume) : 0.0f;
    if (AudioModule* module = AudioModule::Running()) module->ApplyVolume(*this);
}

void AudioSource::SetPitch(float pitch) {
    // Bounded so that a resampled copy stays a sane size and a silent voice's time stays finite.
    pitch_ = std::isfinite(pitch) ? Clamp(pitch, kMinimumPitch, kMaximumPitch) : 1.0f;
}

bool AudioSource::Play() {
    AudioModule* module = AudioModule::Running();
    if (!module || !IsActiveAndEnabled()) {
        Stop();
        return false;
    }
    return module->Play(*this);
}

void AudioSource::Stop() {
    if (voice_ < 0) return;
    if (AudioModule* module = AudioModule::Running()) module->Stop(*this);
    // Cleared here as well, because without a running module nothing else resets the id.
    voice_ = -1;
}

bool AudioSource::IsPlaying() const {
    const AudioModule* module = voice_ >= 0 ? AudioModule::Running() : nullptr;
    return module && module->IsPlaying(*this);
}

void AudioSource::OnActiveChanged(bool activeInHierarchy) {
    if (!activeInHierarchy) Stop();
}

void AudioSource::OnEnabledChanged() {
    if (!Enabled()) Stop();
}

void AudioSource::OnDetached() { Stop(); }

}  // namespace platform
