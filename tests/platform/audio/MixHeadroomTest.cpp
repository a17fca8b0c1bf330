#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio/MixHeadroom.h"

namespace platform {
namespace {

// Mixes voices the way SDL_mixer does, with SDL's own saturating mixer, each at the channel volume
// the headroom gives it, and returns the mix together with the exact (unsaturated) sum.
struct MixResult {
    std::vector<std::int16_t> mixed;
    std::vector<int> exact;
};

MixResult Mix(const std::vector<std::vector<std::int16_t>>& voices, const std::vector<float>& volumes) {
    float summedPeaks = 0.0f;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        int peak = 0;
        for (const std::int16_t sample : voices[v]) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        summedPeaks += static_cast<float>(peak) * volumes[v];
    }
    const float gain = MixHeadroom::GainFor(summedPeaks);
    MixResult result{std::vector<std::int16_t>(voices[0].size(), 0), std::vector<int>(voices[0].size(), 0)};
    for (std::size_t v = 0; v < voices.size(); ++v) {
        const int level = MixHeadroom::ChannelVolume(volumes[v] * gain);
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(result.mixed.data()),
                           reinterpret_cast<const Uint8*>(voices[v].data()), AUDIO_S16SYS,
                           static_cast<Uint32>(voices[v].size() * 2), level);
        for (std::size_t i = 0; i < voices[v].size(); ++i) result.exact[i] += voices[v][i] * level / 128;
    }
    return result;
}

std::vector<std::int16_t> Square(int amplitude, int periodSamples, int length) {
    std::vector<std::int16_t> wave(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const bool low = (i / (periodSamples / 2)) % 2 == 1;
        wave[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(low ? -amplitude - 1 : amplitude);
    }
    return wave;
}

TEST(MixHeadroom, OverlappingVoicesNeverSaturateTheMix) {
    struct Case {
        int voices;
        int amplitude;
        float volume;
        float minimumPeakOfMix;  // the scaling must not squash the mix to nothing either
    };
    const std::vector<Case> cases = {
        {1, 32767, 1.0f, 32000},  {2, 32767, 1.0f, 31000},  {8, 6000, 1.0f, 32000},
        {8, 32767, 1.0f, 28000},  {24, 32767, 1.0f, 28000}, {100, 32767, 1.0f, 12000},
        {24, 16384, 0.5f, 28000}, {3, 8000, 1.0f, 23000},  // fits as it is: untouched
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.voices << " voices of amplitude " << row.amplitude);
        // Worst case: every voice in phase, full-scale negative samples included.
        const std::vector<std::vector<std::int16_t>> voices(static_cast<std::size_t>(row.voices),
                                                            Square(row.amplitude, 100, 1000));
        const MixResult result = Mix(voices, std::vector<float>(voices.size(), row.volume));
        int peak = 0;
        for (std::size_t i = 0; i < result.exact.size(); ++i) {
            ASSERT_EQ(result.mixed[i], result.exact[i]) << "saturated at sample " << i;
            peak = std::max(peak, std::abs(result.exact[i]));
        }
        EXPECT_GE(peak, row.minimumPeakOfMix);
    }
}

TEST(MixHeadroom, WithoutScalingTheSameMixSaturates) {
    // The figure the scaling exists for: eight 6000-amplitude sines at full channel volume.
    std::vector<std::int16_t> mixed(441, 0);
    std::vector<std::int16_t> sine(441);
    for (std::size_t i = 0; i < sine.size(); ++i) {
        sine[i] = static_cast<std::int16_t>(6000 * std::sin(static_cast<double>(i) * 2 * M_PI / 441));
    }
    for (int v = 0; v < 8; ++v) {
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(mixed.data()), reinterpret_cast<const Uint8*>(sine.data()),
                           AUDIO_S16SYS, static_cast<Uint32>(sine.size() * 2), 128);
    }
    const auto atTheRail = [](std::int16_t sample) { return sample == 32767 || sample == -32768; };
    const auto clipped = std::count_if(mixed.begin(), mixed.end(), atTheRail);
    EXPECT_GT(clipped, 100);  // about half the samples
}

TEST(MixHeadroom, GainDropsAtOnceAndRecoversGradually) {
    MixHeadroom headroom;
    EXPECT_FLOAT_EQ(headroom.Gain(), 1.0f);
    headroom.Limit(4 * 32767.0f);
    EXPECT_FLOAT_EQ(headroom.Gain(), 0.25f);
    headroom.Limit(1000.0f);  // Limit never raises
    EXPECT_FLOAT_EQ(headroom.Gain(), 0.25f);

    headroom.Recover(1000.0f, MixHeadroom::kRecoverySeconds);
    EXPECT_FLOAT_EQ(headroom.Gain(), 0.5f);  // one doubling per recovery period
    headroom.Recover(1000.0f, 10.0f);
    EXPECT_FLOAT_EQ(headroom.Gain(), 1.0f);  // never above what fits
    headroom.Recover(2 * 32767.0f, 0.0f);
    EXPECT_FLOAT_EQ(headroom.Gain(), 0.5f);  // down at once, even while recovering
}

TEST(MixHeadroom, ChannelVolumeRoundsDownWithinTheMixersRange) {
    const std::vector<std::pair<float, int>> cases = {{1.0f, 128}, {2.0f, 128}, {0.5f, 64}, {0.999f, 127},
                                                      {0.0f, 0},   {-1.0f, 0},  {NAN, 0}};
    for (const auto& [gain, volume] : cases) EXPECT_EQ(MixHeadroom::ChannelVolume(gain), volume) << gain;
}

}  // namespace
}  // namespace platform
