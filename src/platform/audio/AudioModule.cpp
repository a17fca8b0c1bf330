/*
 * Connects AudioSources to one backend, chosen at construction and kept for the module's life. A
 * source holds just the id of its voice, or -1 for none; playing, stopping and volume changes pass
 * that id to the backend, which does the sounding. Once a frame the backend is advanced by
 * unscaled time.
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/internal/MixerAudioBackend.h"
#include "platform/audio/internal/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace platform {
namespace {

std::unique_ptr<AudioBackend> ChooseBackend(AudioOutput output, int voiceCap) {
    if (output == AudioOutput::Silent) return std::make_unique<NullAudioBackend>();
    std::string reason;
    // Open fills reason when it returns null; the silent backend then takes over, so backend_ is
    // never null.
    if (auto mixer = MixerAudioBackend::Open(voiceCap, output == AudioOutput::AnyDevice, reason)) return mixer;
    Log::Warning("No audio device: sound is off (" + reason + ")");
    return std::make_unique<NullAudioBackend>();
}

}  // namespace

AudioModule::AudioModule(AudioOutput output, int voiceCap) : backend_(ChooseBackend(output, voiceCap)) {
    // A volume set before this module existed reached no backend, so it is fetched here.
    backend_->SetMasterVolume(AudioListener::Volume());
}

AudioModule::~AudioModule() = default;

AudioModule* AudioModule::Running() { return Engine::Exists() ? Engine::Current().Module<AudioModule>() : nullptr; }

void AudioModule::Simulate(Engine& engine, float /*scaledDelta*/) {
    backend_->Advance(engine.UnscaledDeltaTime(), engine.FrameCount());
}

bool AudioModule::Play(AudioSource& source) {
    // Runs before the checks, so a refused play still ends the source's previous voice.
    Stop(source);
    if (!source.clip_) return false;
    if (source.clip_->FrameCount() == 0) {
        ReportEmptyClip(*source.clip_);
        return false;
    }
    const std::uint64_t frame = Engine::Exists() ? Engine::Current().FrameCount() : 0;
    source.voice_ = backend_->Start({source.clip_, source.pitch_, source.loop_, source.volume_, frame});
    return source.voice_ >= 0;
}

void AudioModule::Stop(AudioSource& source) {
    if (source.voice_ >= 0) backend_->Stop(source.voice_);
    // Dropped at once, since ids wrap and an old one could later name another source's voice.
    source.voice_ = -1;
}

bool AudioModule::IsPlaying(const AudioSource& source) const {
    return source.voice_ >= 0 && backend_->IsPlaying(source.voice_);
}

void AudioModule::ApplyVolume(const AudioSource& source) {
    if (source.voice_ >= 0) backend_->SetVoiceVolume(source.voice_, source.volume_);
}

void AudioModule::ApplyListenerVolume() { backend_->SetMasterVolume(AudioListener::Volume()); }

void AudioModule::ReportEmptyClip(const AudioClip& clip) {
    // Once per clip: a sound played on every bounce would otherwise flood the log.
    if (!reportedClips_.insert(clip.Name()).second) return;
    Log::Warning("Clip '" + clip.Name() + "' has no samples: not played");
}

}  // namespace platform
