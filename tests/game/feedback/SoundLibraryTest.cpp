/*
 * Measures the game's sound clips as plain sample data, without playing them. The tests read the
 * shared SoundLibrary and check length, peak level, direction of pitch, loudness of the music
 * against the effects, and the join where the music loops. Samples are interleaved 16-bit stereo:
 * frame n has its left value at index 2n and its right value at 2n + 1. The last test writes each
 * clip to a WAV file and reads it back byte by byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/feedback/SoundLibrary.h"
#include "game/feedback/SoundSetup.h"
#include "game/feedback/WavFile.h"

namespace vellix {
namespace {

using platform::AudioClip;

// The largest positive 16-bit sample, which counts as 0 dBFS here.
constexpr float kFullScale = 32767.0f;

// Twenty decibels are a factor of ten in amplitude: -20 gives about 3277, and -6 gives about
// 16422.
float DbfsToSample(float dbfs) { return kFullScale * std::pow(10.0f, dbfs / 20.0f); }

// Zero crossings per second of the left channel between two fractions of the clip: a rough pitch.
double CrossingRate(const AudioClip& clip, double from, double to) {
    // The range must hold at least one frame, because its length is the divisor below. A steady
    // tone crosses zero twice a cycle, so 440 Hz would give about 880 a second.
    const auto& samples = clip.Samples();
    const auto first = static_cast<std::size_t>(from * static_cast<double>(clip.FrameCount()));
    const auto last = static_cast<std::size_t>(to * static_cast<double>(clip.FrameCount()));
    int crossings = 0;
    // Starts one past the first frame since each step looks back at the frame before. A sample of
    // exactly zero counts as positive.
    for (std::size_t i = first + 1; i < last; ++i) {
        if ((samples[(i - 1) * 2] < 0) != (samples[i * 2] < 0)) ++crossings;
    }
    return crossings / (static_cast<double>(last - first) / AudioClip::kSampleRate);
}

// Widening to int first lets -32768 have its magnitude, 32768, which a 16-bit value cannot hold.
int Magnitude(std::int16_t sample) { return std::abs(static_cast<int>(sample)); }

TEST(SoundLibrary, EveryEffectIsShortCleanAndLeftWithHeadroom) {
    struct Case {
        SoundEffect effect;
        const char* name;
        float minimumSeconds;
        float maximumSeconds;  // the sounds heard dozens of times a run must stay short
    };
    const std::vector<Case> cases = {
        {SoundEffect::MenuButton, "MenuButton", 0.03f, 0.15f},
        {SoundEffect::GameOver, "GameOver", 1.0f, 2.5f},
        {SoundEffect::BallBounce, "BallBounce", 0.05f, 0.25f},
        {SoundEffect::BallReturn, "BallReturn", 0.3f, 1.2f},
        {SoundEffect::BallShot, "BallShot", 0.08f, 0.3f},
        {SoundEffect::PowerUpHit, "PowerUpHit", 0.2f, 0.8f},
        {SoundEffect::PowerUpSpawn, "PowerUpSpawn", 0.2f, 0.9f},
        {SoundEffect::SpecialPoint, "SpecialPoint", 0.3f, 1.2f},
    };
    const SoundLibrary& library = SoundLibrary::Shared();
    // Stops the test on a wrong count, because the loop uses the enum's values as indices into
    // this list.
    ASSERT_EQ(library.Effects().size(), kSoundEffectCount);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const platform::AudioClipRef& clip = library.Effects()[static_cast<std::size_t>(row.effect)];
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), row.name);
        EXPECT_GE(clip->Duration(), row.minimumSeconds);
        EXPECT_LE(clip->Duration(), row.maximumSeconds);
        EXPECT_LE(clip->Peak(), DbfsToSample(-6.0f));
        // The peak must sit on the effect's own target level, within two sample steps for
        // rounding.
        EXPECT_NEAR(clip->Peak(), DbfsToSample(SoundLibrary::EffectPeakDbfs(row.effect)), 2.0f);
        // Starts from and ends in silence: no click as a one-shot begins or stops.
        const auto& samples = clip->Samples();
        // Looks at both sides of the first frame, and below at both sides of the last. A magnitude
        // of 100 is about -50 dBFS.
        EXPECT_LE(std::max(Magnitude(samples.front()), Magnitude(samples[1])), 100);
        EXPECT_LE(std::max(Magnitude(samples.back()), Magnitude(samples[samples.size() - 2])), 100);
    }
}

TEST(SoundLibrary, GlidesGoTheWayTheirEventsDo) {
    struct Case {
        SoundEffect effect;
        const char* what;
        bool rises;
    };
    const std::vector<Case> cases = {
        {SoundEffect::GameOver, "the game-over fall", false},
        {SoundEffect::BallBounce, "the bounce's drop", false},
        {SoundEffect::BallShot, "the shot's pew", false},
        {SoundEffect::PowerUpHit, "the power-up climb", true},
        {SoundEffect::PowerUpSpawn, "the appearing whoosh", true},
    };
    for (const Case& row : cases) {
        const AudioClip& clip = *SoundLibrary::Shared().Effect(row.effect);
        const double early = CrossingRate(clip, 0.0, 0.3);
        // The last tenth is left out, as the clips run out to near silence there and crossings say
        // little about pitch.
        const double late = CrossingRate(clip, 0.6, 0.9);
        // The two checks together demand a clear change in the right direction. From 1000
        // crossings a second, a rise has to pass 1200 and a fall has to drop below about 833;
        // anything between fails one of them.
        EXPECT_EQ(late > early * 1.2, row.rises) << row.what << ": " << early << " then " << late << " crossings/s";
        EXPECT_EQ(late < early / 1.2, !row.rises) << row.what << ": " << early << " then " << late << " crossings/s";
    }
}

// At its source's volume the music sits at about -20 dBFS RMS, loud enough beside other games,
// and every effect at that of the effects' source still peaks above it by 8 dB or more.
TEST(SoundLibrary, MusicSitsAtAboutMinusTwentyDbfsAndTheEffectsStandAboveIt) {
    const AudioClip& music = *SoundLibrary::Shared().Music();
    double sum = 0.0;
    // The squares are summed in double, over both channels, because half a minute of them would
    // overflow an int.
    for (std::int16_t sample : music.Samples()) sum += static_cast<double>(sample) * sample;
    // Volume scales amplitude, so it can be applied to the RMS after the sum instead of to each
    // sample.
    const double rms = std::sqrt(sum / static_cast<double>(music.Samples().size())) * SoundSetup::kMusicVolume;
    const double rmsDbfs = 20.0 * std::log10(rms / kFullScale);
    EXPECT_NEAR(rmsDbfs, -20.0, 1.5);
    for (const auto& effect : SoundLibrary::Shared().Effects()) {
        // This compares an effect's peak with the music's average level: with the music at -20
        // dBFS, an effect must reach -12 dBFS or more.
        const double peakDbfs = 20.0 * std::log10(effect->Peak() * SoundSetup::kEffectsVolume / kFullScale);
        EXPECT_GE(peakDbfs, rmsDbfs + 8.0) << effect->Name();
    }
}

TEST(SoundLibrary, MusicLoopsForHalfAMinuteWithoutASeam) {
    const AudioClip& music = *SoundLibrary::Shared().Music();
    EXPECT_GE(music.Duration(), 30.0f);
    EXPECT_NEAR(music.Peak(), DbfsToSample(SoundLibrary::kMusicPeakDbfs), 2.0f);
    EXPECT_LE(music.Peak(), DbfsToSample(-6.0f));

    // The jump from the last frame to the first must be no bigger than the music's own steps
    // next to it: a seam would stand out as a click.
    const auto& samples = music.Samples();
    const std::size_t frames = music.FrameCount();
    const std::size_t nearby = AudioClip::kSampleRate / 100;  // 10 ms either side
    for (std::size_t side = 0; side < 2; ++side) {
        // The frame number wraps round, so reading one past the last frame gives the first, just
        // as the loop plays.
        const auto at = [&](std::size_t frame) { return static_cast<int>(samples[(frame % frames) * 2 + side]); };
        int largestNearby = 0;
        for (std::size_t frame = frames - nearby; frame < frames + nearby; ++frame) {
            // If the seam were counted among its neighbours it would be compared with itself, and
            // the check below could not fail.
            if (frame == frames - 1) continue;  // the seam itself
            largestNearby = std::max(largestNearby, std::abs(at(frame + 1) - at(frame)));
        }
        const int seam = std::abs(at(0) - at(frames - 1));
        EXPECT_LE(seam, largestNearby) << "side " << side;
    }
}

TEST(SoundLibrary, MusicIsStereoAndNeverSilentForLong) {
    const AudioClip& music = *SoundLibrary::Shared().Music();
    const auto& samples = music.Samples();
    int differentSides = 0;
    const std::size_t window = AudioClip::kSampleRate / 2;
    // The windows do not overlap, and a remainder shorter than half a second at the end is not
    // examined.
    for (std::size_t start = 0; start + window <= music.FrameCount(); start += window) {
        int loudest = 0;
        for (std::size_t frame = start; frame < start + window; ++frame) {
            loudest = std::max(loudest, Magnitude(samples[frame * 2]));
            differentSides += samples[frame * 2] != samples[frame * 2 + 1] ? 1 : 0;
        }
        // The threshold of -30 dBFS is a sample of about 1036, which the left channel has to
        // exceed once in each window.
        EXPECT_GT(loudest, DbfsToSample(-30.0f)) << "quiet half-second at " << start / AudioClip::kSampleRate << " s";
    }
    // More than half the frames must differ between left and right, so a mono signal copied to
    // both sides fails.
    EXPECT_GT(differentSides, static_cast<int>(music.FrameCount() / 2));
}

/// The little-endian unsigned number of `bytes` bytes at `at` in data.
std::uint32_t ReadLittleEndian(const std::string& data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    // Goes from the last byte to the first, as the last is the most significant: the bytes 2C 01
    // give 1, then 256 + 44 = 300. The cast to unsigned char keeps bytes of 0x80 and above from
    // being extended with their sign.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    return value;
}

// Every clip written as a 16-bit stereo WAV file reads back as exactly its samples. The files go
// to VELLIX_SOUND_DUMP_DIR when it is set, to listen to or examine (sox --i, sox stat), and to a
// temporary folder, removed afterwards, when it is not.
TEST(SoundLibraryFiles, EveryClipWritesAsAWavFileOfItsSamples) {
    const char* kept = std::getenv("VELLIX_SOUND_DUMP_DIR");
    std::string scratch = (std::filesystem::temp_directory_path() / "vellix-wav-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the string holds the real folder name afterwards,
    // and the path below has to be built after this call.
    if (!kept) ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    const std::filesystem::path directory = kept ? std::filesystem::path(kept) : std::filesystem::path(scratch);
    std::filesystem::create_directories(directory);
    const SoundLibrary& library = SoundLibrary::Shared();
    // This is a copy, so adding the music does not change the shared library's own list.
    std::vector<platform::AudioClipRef> clips = library.Effects();
    clips.push_back(library.Music());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const AudioClip& clip = *clips[i];
        SCOPED_TRACE(clip.Name());
        const std::filesystem::path path = directory / (std::to_string(i) + "_" + clip.Name() + ".wav");
        ASSERT_TRUE(testing::WriteWavFile(clip, path.string()));
        std::ifstream file(path, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A frame is two channels of two bytes each.
        const std::size_t sampleBytes = clip.FrameCount() * 4;
        // Stops here on a wrong size, since the reads below use offsets that need the 44-byte
        // header and every sample to be present.
        ASSERT_EQ(data.size(), 44 + sampleBytes);
        EXPECT_EQ(data.substr(0, 4), "RIFF");
        // The RIFF size field leaves out its own four bytes and the four of the tag before it, so
        // it is 44 - 8 = 36 more than the sample data.
        EXPECT_EQ(ReadLittleEndian(data, 4, 4), 36 + sampleBytes);
        EXPECT_EQ(data.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(ReadLittleEndian(data, 20, 2), 1u) << "integer PCM";
        EXPECT_EQ(ReadLittleEndian(data, 22, 2), 2u) << "stereo";
        EXPECT_EQ(ReadLittleEndian(data, 24, 4), static_cast<std::uint32_t>(AudioClip::kSampleRate));
        EXPECT_EQ(ReadLittleEndian(data, 34, 2), 16u) << "bits per sample";
        EXPECT_EQ(data.substr(36, 4), "data");
        EXPECT_EQ(ReadLittleEndian(data, 40, 4), sampleBytes);
        std::size_t differing = 0;
        for (std::size_t sample = 0; sample < clip.FrameCount() * 2; ++sample) {
            // The cast to 16 bits brings back the sign: FF FF is read as 65535 and becomes -1.
            const auto read = static_cast<std::int16_t>(ReadLittleEndian(data, 44 + sample * 2, 2));
            // Counting the differences gives one failure per clip instead of one for each wrong
            // sample.
            differing += read != clip.Samples()[sample] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
    }
    // A folder that does not exist must give a false result, not a crash or a claimed success.
    EXPECT_FALSE(testing::WriteWavFile(*clips.front(), (directory / "no-such-folder" / "x.wav").string()));
    if (!kept) std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace vellix
