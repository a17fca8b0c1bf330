#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/engine/EngineModule.h"

namespace platform {

class AudioSource;

/// Which backend the audio module asks for.
enum class AudioOutput {
    Automatic,  ///< SDL_mixer when a device someone can hear opens, else silent (one log line)
    Silent,     ///< always silent: headless runs and tests that step a fixed clock
    AnyDevice,  ///< SDL_mixer on whatever device SDL opens, even the dummy driver (mixer tests)
};

/// The engine's sound: owns the backend chosen at start and plays AudioSources on it. Each frame
/// (step 3, by unscaled time, so sounds run on while the game is paused) it lets the backend
/// advance: finished voices end, the silent backend counts clip durations down, the mix headroom
/// recovers. Add one to the engine before scenes play sounds; without it sources stay silent and
/// Play() returns false.
class AudioModule : public EngineModule {
public:
    /// Mixer channels at most; beyond that the oldest voice is stolen.
    static constexpr int kDefaultVoiceCap = 24;

    explicit AudioModule(AudioOutput output = AudioOutput::Automatic, int voiceCap = kDefaultVoiceCap);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    /// The audio module of the running engine, or null when there is none.
    static AudioModule* Running();

    /// True when sound reaches a device (SDL_mixer); false for the silent backend.
    bool HasDevice() const { return backend_->Audible(); }
    /// The backend's name: "SDL_mixer" or "silent".
    const char* BackendName() const { return backend_->Name(); }
    /// The backend itself, for engine code and tests.
    AudioBackend& Backend() const { return *backend_; }
    /// Voices sounding now.
    int PlayingVoiceCount() const { return backend_->PlayingVoiceCount(); }

    void Simulate(Engine& engine, float scaledDelta) override;

    // --- Used by AudioSource and AudioListener -----------------------------------------------
    /// Starts source's clip with its settings (stopping its previous voice); false when refused.
    bool Play(AudioSource& source);
    /// Stops source's voice, if any.
    void Stop(AudioSource& source);
    /// True while source's voice sounds.
    bool IsPlaying(const AudioSource& source) const;
    /// Passes source's volume to its playing voice.
    void ApplyVolume(const AudioSource& source);
    /// Passes AudioListener::Volume() to the backend.
    void ApplyListenerVolume();

private:
    void ReportEmptyClip(const AudioClip& clip);

    std::unique_ptr<AudioBackend> backend_;
    std::set<std::string> reportedClips_;
};

}  // namespace platform
