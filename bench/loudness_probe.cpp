// How loud the game sounds, measured from a mix made offline the way the mixer makes it: each
// voice at its source's volume, all scaled by the shared headroom gain (the voices' peaks times
// volumes add up to at most full scale), summed and saturated to 16 bits.
//
// Prints the music alone (RMS and peak over its loop), each effect (peak, and RMS over its
// sound) and a 30-second mix of the music with a busy run's effects (a shot every 0.5 s, a bounce
// every 0.35 s, a return every 1.1 s, a power-up every 6 s), with the samples that clipped.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/feedback/SoundLibrary.h"
#include "game/feedback/SoundSetup.h"
#include "platform/audio/MixHeadroom.h"

namespace {

using vellix::SoundEffect;
using vellix::SoundLibrary;
using vellix::SoundSetup;

double Dbfs(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -200.0; }

struct Level {
    double rms = 0.0;  ///< full scale = 1
    double peak = 0.0;
};

Level Measure(const std::vector<float>& samples) {
    double sum = 0.0, peak = 0.0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    }
    return {samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size())), peak};
}

std::vector<float> Scaled(const platform::AudioClip& clip, float volume) {
    std::vector<float> out;
    out.reserve(clip.Samples().size());
    for (std::int16_t s : clip.Samples()) out.push_back(static_cast<float>(s) / 32768.0f * volume);
    return out;
}

struct Voice {
    const platform::AudioClip* clip;
    float volume;
    std::size_t start;  ///< frame
};

}  // namespace

int main() {
    const SoundLibrary& library = SoundLibrary::Shared();
    const platform::AudioClip& music = *library.Music();
    const Level musicLevel = Measure(Scaled(music, SoundSetup::kMusicVolume));
    std::printf("music  (volume %.2f): RMS %6.1f dBFS, peak %6.1f dBFS\n", SoundSetup::kMusicVolume,
                Dbfs(musicLevel.rms), Dbfs(musicLevel.peak));
    const char* names[] = {"MenuButton", "GameOver",   "BallBounce",   "BallReturn",
                           "BallShot",   "PowerUpHit", "PowerUpSpawn", "SpecialPoint"};
    for (std::size_t i = 0; i < library.Effects().size(); ++i) {
        const Level level = Measure(Scaled(*library.Effects()[i], SoundSetup::kEffectsVolume));
        std::printf("%-13s (volume %.2f): RMS %6.1f dBFS, peak %6.1f dBFS\n", names[i], SoundSetup::kEffectsVolume,
                    Dbfs(level.rms), Dbfs(level.peak));
    }

    // A busy run's voices over 30 seconds.
    const std::size_t rate = platform::AudioClip::kSampleRate;
    const std::size_t frames = 30 * rate;
    std::vector<Voice> voices;
    for (std::size_t at = 0; at < frames; at += music.FrameCount())
        voices.push_back({&music, SoundSetup::kMusicVolume, at});
    const auto every = [&](SoundEffect effect, double seconds, double offset) {
        for (double t = offset; t < 30.0; t += seconds) {
            voices.push_back(
                {library.Effect(effect).get(), SoundSetup::kEffectsVolume, static_cast<std::size_t>(t * rate)});
        }
    };
    every(SoundEffect::BallShot, 0.5, 0.1);
    every(SoundEffect::BallBounce, 0.35, 0.2);
    every(SoundEffect::BallReturn, 1.1, 0.4);
    every(SoundEffect::PowerUpSpawn, 6.0, 1.0);
    every(SoundEffect::PowerUpHit, 6.0, 2.5);

    std::vector<float> mix(frames * 2, 0.0f), effectsOnly(frames * 2, 0.0f);
    platform::MixHeadroom headroom;
    const std::size_t block = rate / 100;  // the gain follows the voices every 10 ms
    long clipped = 0;
    for (std::size_t first = 0; first < frames; first += block) {
        float summedPeaks = 0.0f;
        for (const Voice& v : voices) {
            if (first + block > v.start && first < v.start + v.clip->FrameCount())
                summedPeaks += v.clip->Peak() * v.volume;
        }
        headroom.Limit(summedPeaks);
        headroom.Recover(summedPeaks, static_cast<float>(block) / static_cast<float>(rate));
        const float gain = headroom.Gain();
        for (const Voice& v : voices) {
            const std::size_t from = std::max(first, v.start),
                              to = std::min(first + block, v.start + v.clip->FrameCount());
            for (std::size_t f = from; f < to && f < frames; ++f) {
                for (int c = 0; c < 2; ++c) {
                    const float s =
                        v.clip->Samples()[(f - v.start) * 2 + static_cast<std::size_t>(c)] / 32768.0f * v.volume * gain;
                    mix[f * 2 + static_cast<std::size_t>(c)] += s;
                    if (v.clip != &music) effectsOnly[f * 2 + static_cast<std::size_t>(c)] += s;
                }
            }
        }
    }
    for (float& s : mix) {
        if (std::fabs(s) > 32767.0f / 32768.0f) ++clipped;
        s = std::clamp(s, -1.0f, 32767.0f / 32768.0f);
    }
    const Level mixed = Measure(mix), effects = Measure(effectsOnly);
    std::printf("30 s busy mix: RMS %6.1f dBFS, peak %6.1f dBFS, clipped samples %ld; effects in it peak %6.1f dBFS\n",
                Dbfs(mixed.rms), Dbfs(mixed.peak), clipped, Dbfs(effects.peak));
    return 0;
}
