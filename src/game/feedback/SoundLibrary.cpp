#include "game/feedback/SoundLibrary.h"

#include <array>

#include "game/feedback/synth/EffectRecipes.h"
#include "game/feedback/synth/MusicLoop.h"

namespace vellix {
namespace {

using synth::EffectRecipes;
using synth::StereoBuffer;

struct EffectEntry {
    const char* name;
    StereoBuffer (*make)();
    float peakDbfs;  // the sounds heard dozens of times a run sit lowest
};

// In clip-table order.
constexpr std::array<EffectEntry, kSoundEffectCount> kEffects = {{
    {"MenuButton", &EffectRecipes::MenuButton, -9.0f},
    {"GameOver", &EffectRecipes::GameOver, -6.0f},
    {"BallBounce", &EffectRecipes::BallBounce, -12.0f},
    {"BallReturn", &EffectRecipes::BallReturn, -10.0f},
    {"BallShot", &EffectRecipes::BallShot, -14.0f},
    {"PowerUpHit", &EffectRecipes::PowerUpHit, -8.0f},
    {"PowerUpSpawn", &EffectRecipes::PowerUpSpawn, -10.0f},
    {"SpecialPoint", &EffectRecipes::SpecialPoint, -9.0f},
}};

platform::AudioClipRef Finish(const StereoBuffer& sound, float peakDbfs, const char* name) {
    return sound.ToClip(name, sound.GainToPeak(peakDbfs));
}

}  // namespace

SoundLibrary::SoundLibrary() {
    effects_.reserve(kEffects.size());
    for (const EffectEntry& effect : kEffects) effects_.push_back(Finish(effect.make(), effect.peakDbfs, effect.name));
    // The music is most of the synthesis: it is made when the mixer first plays it, and a run
    // without sound, which only needs its length, never makes it.
    music_ = std::make_shared<const platform::AudioClip>("BackgroundMusic", synth::MusicLoop::Frames(), [] {
        return Finish(synth::MusicLoop::Render(), kMusicPeakDbfs, "BackgroundMusic")->Samples();
    });
}

const SoundLibrary& SoundLibrary::Shared() {
    static const SoundLibrary library;
    return library;
}

float SoundLibrary::EffectPeakDbfs(SoundEffect effect) { return kEffects[static_cast<std::size_t>(effect)].peakDbfs; }

}  // namespace vellix
