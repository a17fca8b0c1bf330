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
    {"MenuButton", &EffectRecipes::MenuButton, -7.0f},
    {"GameOver", &EffectRecipes::GameOver, -6.0f},
    {"BallBounce", &EffectRecipes::BallBounce, -9.0f},
    {"BallReturn", &EffectRecipes::BallReturn, -8.0f},
    {"BallShot", &EffectRecipes::BallShot, -11.0f},
    {"PowerUpHit", &EffectRecipes::PowerUpHit, -6.0f},
    {"PowerUpSpawn", &EffectRecipes::PowerUpSpawn, -8.0f},
    {"SpecialPoint", &EffectRecipes::SpecialPoint, -7.0f},
}};

platform::AudioClipRef Finish(const StereoBuffer& sound, float peakDbfs, const char* name) {
    return sound.ToClip(name, sound.GainToPeak(peakDbfs));
}

}  // namespace

SoundLibrary::SoundLibrary() {
    effects_.reserve(kEffects.size());
    for (const EffectEntry& effect : kEffects) effects_.push_back(Finish(effect.make(), effect.peakDbfs, effect.name));
    newBest_ = Finish(EffectRecipes::NewBest(), kNewBestPeakDbfs, "NewBest");
    // The music is most of the synthesis: it is made when the mixer first plays it, and a run
    // without sound, which only needs its length, never makes it. Its notes come and go with
    // sharp attacks: rounded off, it sits as loud on average as a game's music should without
    // taking more of the mix's headroom at its peaks.
    music_ = std::make_shared<const platform::AudioClip>("BackgroundMusic", synth::MusicLoop::Frames(), [] {
        synth::StereoBuffer music = synth::MusicLoop::Render();
        music.Saturate(kMusicDrive);
        return Finish(music, kMusicPeakDbfs, "BackgroundMusic")->Samples();
    });
}

const SoundLibrary& SoundLibrary::Shared() {
    static const SoundLibrary library;
    return library;
}

float SoundLibrary::EffectPeakDbfs(SoundEffect effect) { return kEffects[static_cast<std::size_t>(effect)].peakDbfs; }

}  // namespace vellix
