/*
 * Checks the resampler that changes pitch by producing a shorter or longer stereo buffer. A ramp
 * makes each interpolated value predictable from its position, and a full-scale signal shows that
 * results stay within 16 bits. Input too short for one frame, and output that would round down to
 * none, are covered at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/audio/internal/PitchResampler.h"

namespace platform {
namespace {

// A stereo ramp: left = 100 × frame, right = -100 × frame.
std::vector<std::int16_t> Ramp(int frames) {
    std::vector<std::int16_t> ramp;
    for (int frame = 0; frame < frames; ++frame) {
        ramp.push_back(static_cast<std::int16_t>(100 * frame));
        ramp.push_back(static_cast<std::int16_t>(-100 * frame));
    }
    return ramp;
}

TEST(PitchResampler, LengthIsFramesOverPitchAndValuesAreInterpolated) {
    struct Case {
        float pitch;
        std::size_t frames;
        std::vector<std::int16_t> firstLeftSamples;
    };
    // Output frame i is read at input position i × pitch. At pitch 1.25, frame 1 falls a quarter
    // of the way from 100 to 200, giving 125, and 100 / 1.25 leaves 80 frames.
    const std::vector<Case> cases = {
        {2.0f, 50, {0, 200, 400}},  // every other frame
        {0.5f, 200, {0, 50, 100}},  // midpoints between frames
        {1.25f, 80, {0, 125, 250}},
        {4.0f, 25, {0, 400, 800}},
    };
    const std::vector<std::int16_t> ramp = Ramp(100);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.pitch);
        const std::vector<std::int16_t> out = PitchResampler::Resample(ramp, row.pitch);
        ASSERT_EQ(out.size(), row.frames * 2);
        for (std::size_t i = 0; i < row.firstLeftSamples.size(); ++i) {
            EXPECT_EQ(out[i * 2], row.firstLeftSamples[i]);
            // The right channel mirrors the left, so mixing up the channels would break the sign.
            EXPECT_EQ(out[i * 2 + 1], -row.firstLeftSamples[i]);
        }
    }
}

TEST(PitchResampler, StaysWithinSixteenBitsAtTheExtremes) {
    const std::vector<std::int16_t> loud = {32767, -32768, -32768, 32767, 32767, -32768};
    for (const float pitch : {0.1f, 0.3f, 1.7f}) {
        const std::vector<std::int16_t> out = PitchResampler::Resample(loud, pitch);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0], 32767);
        EXPECT_EQ(out[1], -32768);
    }
    EXPECT_TRUE(PitchResampler::Resample(std::vector<std::int16_t>{5}, 1.0f).empty());  // no whole frame
    // Three frames at pitch 4 come to 0.75 of a frame, yet one whole frame of two samples is
    // returned.
    EXPECT_EQ(PitchResampler::Resample(loud, 4.0f).size(), 2u);                         // never zero frames
}

}  // namespace
}  // namespace platform
