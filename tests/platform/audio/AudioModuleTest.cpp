/*
 * Checks the audio module without a sound card: which backend it picks, how voices share channels,
 * and how loud the mix comes out. Tests choose SDL's driver through the environment, add the
 * module, play generated sine clips through audio sources, then read SDL_mixer's own channels,
 * volumes or output samples. The environment and the mixer belong to the whole process, so the
 * driver override is made before the engine and outlives it.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/internal/MixerAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace platform {
namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriverOverride {
public:
    explicit AudioDriverOverride(const char* driver) {
        // Copied into a string at once, because the setenv below may invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverOverride() {
        if (previous_) setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty when the variable was not set, which differs from set to an empty text: the destructor
    // then removes it.
    std::optional<std::string> previous_;
};

// Makes a stereo clip with the same wave on both sides, left and right samples alternating; its
// peak is the amplitude, so output levels can be compared with it.
AudioClipRef Sine(int amplitude, float seconds, std::string name = "sine") {
    const auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
    std::vector<std::int16_t> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // 441 Hz: a whole number of periods per second, so a loop has no seam.
        const double value = amplitude * std::sin(2.0 * M_PI * 441.0 * static_cast<double>(i) / AudioClip::kSampleRate);
        samples[i * 2] = samples[i * 2 + 1] = static_cast<std::int16_t>(std::lround(value));
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

TEST(AudioModuleBackend, NoAudibleDeviceMeansSilenceAndOneLogLine) {
    struct Case {
        const char* driver;
        AudioOutput output;
        const char* backend;
        std::size_t logLines;
    };
    const std::vector<Case> cases = {
        {"no_such_driver", AudioOutput::Automatic, "silent", 1},
        {"no_such_driver", AudioOutput::AnyDevice, "silent", 1},
        {"dummy", AudioOutput::Automatic, "silent", 1},  // a device nobody hears
        {"dummy", AudioOutput::Silent, "silent", 0},     // asked for: nothing to report
        {"dummy", AudioOutput::AnyDevice, "SDL_mixer", 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.driver << " / " << static_cast<int>(row.output));
        // Declared before the engine so that it is destroyed last. The log capture also precedes
        // the engine, to catch the line written while the module starts.
        AudioDriverOverride driver(row.driver);
        LogCapture log;
        Engine engine;
        auto* audio = engine.AddModule(std::make_unique<AudioModule>(row.output));
        EXPECT_STREQ(audio->BackendName(), row.backend);
        EXPECT_EQ(audio->HasDevice(), std::string(row.backend) == "SDL_mixer");
        ASSERT_EQ(log.Entries().size(), row.logLines);
        if (row.logLines == 1) {
            EXPECT_TRUE(log.Contains("No audio device: sound is off"));
        }

        // Whatever was chosen plays and runs frames without complaint.
        auto* source = engine.ActiveScene().CreateObject("source")->AddComponent<AudioSource>();
        source->SetClip(Sine(1000, 0.2f));
        EXPECT_TRUE(source->Play());
        engine.RunFrames(3);
        // The count has not grown, so the missing device is reported once and not again for each
        // sound.
        EXPECT_EQ(log.Entries().size(), row.logLines);
    }
}

// Records the loudest sample SDL_mixer hands to the device.
struct OutputMeter {
    // Atomic because SDL_mixer's audio thread writes while the test thread polls.
    std::atomic<int> loudest{0};
    std::atomic<int> buffers{0};
    // The length is in bytes, so there are length / 2 samples of 16 bits. They are widened to int
    // before abs, as 32768 does not fit in 16 bits.
    static void Measure(void* self, Uint8* stream, int length) {
        auto* meter = static_cast<OutputMeter*>(self);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        int loudest = meter->loudest.load();
        for (int i = 0; i < length / 2; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
        meter->loudest.store(loudest);
        // Counted after the peak is stored, so a reader that sees twelve buffers also has their
        // peaks.
        meter->buffers.fetch_add(1);
    }
};

// The loudest output sample over a dozen buffers of the device thread: waits for output, not for
// a time. -1 when the device produced nothing.
int LoudestOutput() {
    OutputMeter meter;
    Mix_SetPostMix(&OutputMeter::Measure, &meter);
    // Gives up after 2000 waits of 5 ms, about ten seconds, so a stalled device cannot hang the
    // run.
    for (int wait = 0; wait < 2000 && meter.buffers.load() < 12; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Unhook before returning: the callback holds the address of a local variable.
    Mix_SetPostMix(nullptr, nullptr);
    return meter.buffers.load() >= 12 ? meter.loudest.load() : -1;
}

// The real SDL_mixer on SDL's dummy device: it mixes on its own thread in real time.
class MixerTest : public ::testing::Test {
protected:
    MixerTest() : driver_("dummy") {}
    void SetUp() override {
        // The 3 caps the voices, few enough for a test to go over.
        audio = engine.AddModule(std::make_unique<AudioModule>(AudioOutput::AnyDevice, 3));
        mixer = dynamic_cast<MixerAudioBackend*>(&audio->Backend());
        ASSERT_NE(mixer, nullptr) << "the dummy audio device did not open";
    }
    AudioSource* Source(AudioClipRef clip, bool loop = true) {
        auto* source = engine.ActiveScene().CreateObject(clip->Name())->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        source->SetLoop(loop);
        return source;
    }

    // Must stay above the engine: members are built in order, and the module needs the driver
    // already chosen.
    AudioDriverOverride driver_;
    Engine engine;
    AudioModule* audio = nullptr;
    MixerAudioBackend* mixer = nullptr;
};

// Mix_AllocateChannels(-1) only asks for the number of channels, so these checks change nothing.
TEST_F(MixerTest, ChannelsComeOnDemandAndTheOldestVoiceIsStolenAtTheCap) {
    EXPECT_EQ(Mix_AllocateChannels(-1), 0);
    // Five seconds without looping, long enough that no voice should end by itself and free a
    // channel.
    AudioClipRef clip = Sine(1000, 5.0f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 4; ++i) sources.push_back(Source(clip, false));

    ASSERT_TRUE(sources[0]->Play());
    EXPECT_EQ(Mix_AllocateChannels(-1), 1);
    ASSERT_TRUE(sources[1]->Play());
    ASSERT_TRUE(sources[2]->Play());
    EXPECT_EQ(Mix_AllocateChannels(-1), 3);
    ASSERT_TRUE(sources[3]->Play());  // over the cap of 3: the first voice goes
    EXPECT_EQ(Mix_AllocateChannels(-1), 3);
    EXPECT_FALSE(sources[0]->IsPlaying());
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(sources[static_cast<std::size_t>(i)]->IsPlaying()) << i;

    sources[2]->Stop();
    EXPECT_FALSE(sources[2]->IsPlaying());
    EXPECT_EQ(audio->PlayingVoiceCount(), 2);
    ASSERT_TRUE(sources[0]->Play());  // takes the freed channel: nothing else is stolen
    EXPECT_TRUE(sources[1]->IsPlaying());
    EXPECT_TRUE(sources[3]->IsPlaying());
}

// The channel's volume is listener times source on SDL_mixer's scale of 0 to 128: 0.5 gives 64 and
// 0.25 gives 32. Passing -1 to Mix_Volume reads it without a change.
TEST_F(MixerTest, ListenerAndSourceVolumesReachThePlayingChannelAtOnce) {
    AudioSource* source = Source(Sine(1000, 1.0f));  // quiet: no headroom scaling
    source->SetVolume(0.5f);
    ASSERT_TRUE(source->Play());
    ASSERT_EQ(Mix_AllocateChannels(-1), 1);
    const int channel = 0;
    EXPECT_EQ(Mix_Volume(channel, -1), 64);
    AudioListener::SetVolume(0.0f);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    AudioListener::SetVolume(1.0f);
    EXPECT_EQ(Mix_Volume(channel, -1), 64);
    source->SetVolume(0.25f);
    EXPECT_EQ(Mix_Volume(channel, -1), 32);
}

TEST_F(MixerTest, PitchedVoicesAreHeardAtTheirLevel) {
    AudioClipRef clip = Sine(1000, 2.0f);
    for (const float pitch : {0.5f, 2.0f, 2.0f}) {  // the second 2 plays the cached copy
        AudioSource* source = Source(clip);
        source->SetPitch(pitch);
        ASSERT_TRUE(source->Play());
        EXPECT_NEAR(LoudestOutput(), 1000, 20) << pitch;
        // Stopped before the next pitch, or two voices together could peak near 2000.
        source->Stop();
    }
}

TEST(MixerOutput, ManyOverlappingEffectsDoNotClip) {
    struct Case {
        int voices;
        int amplitude;
    };
    // Each row could exceed the 16-bit limit if simply added: 8 voices of 6000 already reach
    // 48000.
    const std::vector<Case> cases = {{8, 6000}, {12, 16000}, {24, 32767}};
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.voices << " voices of amplitude " << row.amplitude);
        AudioDriverOverride driver("dummy");
        Engine engine;
        auto* audio = engine.AddModule(std::make_unique<AudioModule>(AudioOutput::AnyDevice));
        ASSERT_TRUE(audio->HasDevice());
        AudioClipRef clip = Sine(row.amplitude, 1.0f);
        for (int i = 0; i < row.voices; ++i) {
            auto* source = engine.ActiveScene().CreateObject("effect")->AddComponent<AudioSource>();
            source->SetClip(clip);
            source->SetLoop(true);
            ASSERT_TRUE(source->Play());
        }
        const int loudest = LoudestOutput();
        ASSERT_GE(loudest, 0) << "the dummy device produced no output";
        // Strictly below the largest sample value, where clipped peaks would sit.
        EXPECT_LT(loudest, 32767);
        EXPECT_GT(loudest, 16000);  // still loud: scaled, not squashed
    }
}

}  // namespace
}  // namespace platform
