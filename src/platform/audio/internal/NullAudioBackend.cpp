#include "platform/audio/internal/NullAudioBackend.h"

#include <limits>

namespace platform {
namespace {

// Half a sample: float frame steps (1/60 s is not exact in binary) must not keep a voice one frame
// past its end.
constexpr double kEndTolerance = 0.5 / AudioClip::kSampleRate;

int NextId(int& counter) {
    const int id = counter;
    counter = counter == std::numeric_limits<int>::max() ? 0 : counter + 1;
    return id;
}

}  // namespace

int NullAudioBackend::Start(const VoiceRequest& request) {
    const double seconds = static_cast<double>(request.clip->FrameCount()) / AudioClip::kSampleRate;
    const int id = NextId(nextVoice_);
    voices_[id] = Voice{seconds / static_cast<double>(request.pitch), request.loop, request.frame};
    return id;
}

void NullAudioBackend::Stop(int voice) { voices_.erase(voice); }

bool NullAudioBackend::IsPlaying(int voice) const { return voices_.contains(voice); }

void NullAudioBackend::Advance(double unscaledSeconds, std::uint64_t frame) {
    for (auto voice = voices_.begin(); voice != voices_.end();) {
        Voice& playing = voice->second;
        if (playing.startFrame < frame) playing.remainingSeconds -= unscaledSeconds;
        const bool ended = !playing.loop && playing.remainingSeconds <= kEndTolerance;
        voice = ended ? voices_.erase(voice) : std::next(voice);
    }
}

}  // namespace platform
