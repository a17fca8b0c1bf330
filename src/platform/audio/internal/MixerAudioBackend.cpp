#include "platform/audio/internal/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/audio/internal/PitchResampler.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// A clip as SDL_mixer plays it at one pitch. SDL only reads abuf, so at pitch 1 the chunk points
// straight at the clip's samples (the voice holds the clip while it plays); other pitches own a
// resampled copy.
struct PreparedChunk {
    std::vector<std::int16_t> resampled;
    Mix_Chunk chunk{};
};

// The chunks made for one clip, kept in the clip's native slot so that they die with the clip.
// Newest last; the oldest goes beyond kCachedPitches, so that a pitch that drifts every play does
// not grow without bound.
struct ClipChunks {
    std::vector<std::pair<long, std::shared_ptr<PreparedChunk>>> byPitch;
};
constexpr std::size_t kCachedPitches = 16;

// Pitches closer than a thousandth (under two cents) share one resampled copy.
long PitchKey(float pitch) { return std::lround(static_cast<double>(pitch) * 1000.0); }

std::shared_ptr<PreparedChunk> MakeChunk(const AudioClip& clip, float pitch) {
    auto prepared = std::make_shared<PreparedChunk>();
    const std::int16_t* data = clip.Samples().data();
    std::size_t samples = clip.FrameCount() * 2;
    if (PitchKey(pitch) != PitchKey(1.0f)) {
        prepared->resampled = PitchResampler::Resample({data, samples}, pitch);
        data = prepared->resampled.data();
        samples = prepared->resampled.size();
    }
    prepared->chunk.allocated = 0;
    prepared->chunk.abuf = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(data));
    prepared->chunk.alen = static_cast<Uint32>(samples * sizeof(std::int16_t));
    prepared->chunk.volume = MIX_MAX_VOLUME;
    return prepared;
}

std::shared_ptr<PreparedChunk> ChunkFor(const AudioClip& clip, float pitch) {
    if (!clip.NativeChunk()) clip.SetNativeChunk(std::make_shared<ClipChunks>());
    auto& cache = static_cast<ClipChunks*>(clip.NativeChunk())->byPitch;
    const long key = PitchKey(pitch);
    for (const auto& [cachedKey, chunk] : cache) {
        if (cachedKey == key) return chunk;
    }
    if (cache.size() >= kCachedPitches) cache.erase(cache.begin());
    cache.emplace_back(key, MakeChunk(clip, pitch));
    return cache.back().second;
}

bool IsSilentDriver(const std::string& driver) { return driver == "dummy" || driver == "disk"; }

}  // namespace

struct MixerAudioBackend::Voice {
    int channel;
    AudioClipRef clip;
    std::shared_ptr<PreparedChunk> chunk;
    float volume;
    int level = -1;  // the channel volume last given to SDL_mixer
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(int voiceCap, bool acceptSilentDrivers,
                                                           std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    const std::string driver = current ? current : "";
    if (!acceptSilentDrivers && IsSilentDriver(driver)) {
        reason = "the '" + driver + "' driver plays to no one";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // No format changes allowed: SDL converts for the device, so our 44100 Hz stereo 16-bit
    // chunks are always what the mixer expects.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(0);  // channels come on demand
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(voiceCap));
}

MixerAudioBackend::MixerAudioBackend(int voiceCap) : allocator_(voiceCap) {}

MixerAudioBackend::~MixerAudioBackend() {
    // Halt first: the chunks the channels read belong to the voices.
    Mix_HaltChannel(-1);
    voices_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::Start(const VoiceRequest& request) {
    ReapFinished();
    const int id = nextVoice_;
    nextVoice_ = nextVoice_ == std::numeric_limits<int>::max() ? 0 : nextVoice_ + 1;
    const int channel = TakeChannel(id, request.loop);
    auto voice =
        std::make_unique<Voice>(Voice{channel, request.clip, ChunkFor(*request.clip, request.pitch), request.volume});
    Mix_Chunk* chunk = &voice->chunk->chunk;
    voices_[id] = std::move(voice);
    // Every other channel is turned down before the new one sounds, so the mix never exceeds full
    // scale even for one buffer.
    headroom_.Limit(SummedPeaks());
    ApplyLevels();
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        Log::Warning("Could not play clip '" + request.clip->Name() + "': " + Mix_GetError());
        Forget(id);
        return -1;
    }
    return id;
}

int MixerAudioBackend::TakeChannel(int voice, bool looping) {
    const VoiceAllocator::Grant grant = allocator_.Acquire(voice, looping);
    if (grant.grew) Mix_AllocateChannels(allocator_.ChannelCount());
    if (grant.stolenVoice >= 0) {
        Mix_HaltChannel(grant.channel);
        voices_.erase(grant.stolenVoice);
    }
    return grant.channel;
}

void MixerAudioBackend::Stop(int voice) {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return;
    Mix_HaltChannel(found->second->channel);
    Forget(voice);
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    const auto found = voices_.find(voice);
    return found != voices_.end() && Mix_Playing(found->second->channel) != 0;
}

void MixerAudioBackend::SetVoiceVolume(int voice, float volume) {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return;
    found->second->volume = volume;
    headroom_.Limit(SummedPeaks());
    ApplyLevels();
}

void MixerAudioBackend::SetMasterVolume(float volume) {
    if (volume == master_) return;
    master_ = volume;
    headroom_.Limit(SummedPeaks());
    ApplyLevels();
}

void MixerAudioBackend::Advance(double unscaledSeconds, std::uint64_t /*frame*/) {
    ReapFinished();
    headroom_.Recover(SummedPeaks(), static_cast<float>(unscaledSeconds));
    ApplyLevels();
}

int MixerAudioBackend::PlayingVoiceCount() const {
    int playing = 0;
    for (const auto& [id, voice] : voices_) playing += Mix_Playing(voice->channel) != 0 ? 1 : 0;
    return playing;
}

int MixerAudioBackend::ChannelOf(int voice) const {
    const auto found = voices_.find(voice);
    return found == voices_.end() ? -1 : found->second->channel;
}

void MixerAudioBackend::ReapFinished() {
    // Only this thread starts channels, so a channel seen stopped stays stopped until we reuse it.
    for (auto voice = voices_.begin(); voice != voices_.end();) {
        if (Mix_Playing(voice->second->channel) != 0) {
            ++voice;
            continue;
        }
        allocator_.Release(voice->second->channel);
        voice = voices_.erase(voice);
    }
}

void MixerAudioBackend::Forget(int voice) {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return;
    allocator_.Release(found->second->channel);
    voices_.erase(found);
}

float MixerAudioBackend::SummedPeaks() const {
    float sum = 0.0f;
    for (const auto& [id, voice] : voices_) sum += static_cast<float>(voice->clip->Peak()) * voice->volume * master_;
    return sum;
}

void MixerAudioBackend::ApplyLevels() {
    for (auto& [id, voice] : voices_) {
        const int level = MixHeadroom::ChannelVolume(voice->volume * master_ * headroom_.Gain());
        if (level == voice->level) continue;
        Mix_Volume(voice->channel, level);
        voice->level = level;
    }
}

}  // namespace platform
