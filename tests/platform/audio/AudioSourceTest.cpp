/*
 * Checks how long an audio source keeps playing, what ends it, and when it refuses to start. The
 * fixture runs a real engine with a silent audio module, so playing time advances only as the
 * tests run frames. Two helpers start a source from inside a frame, one from a behaviour's update
 * and one from a module added ahead of audio, because the point of starting must not change the
 * length. Expected lengths are counted in engine frames, and the module's voice count shows
 * whether voices were released. The last two tests need no fixture: one has an engine without an
 * audio module, the other a bare source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"

namespace platform {
namespace {

// Samples are interleaved stereo, so the buffer holds two per frame. SilentClip(4410) has 8820
// samples and lasts 0.1 s at 44100 Hz, which is 6 engine frames of 1/60 s.
AudioClipRef SilentClip(std::size_t frames, std::string name = "clip") {
    return std::make_shared<const AudioClip>(std::move(name), std::vector<std::int16_t>(frames * 2, 0));
}

// Plays its source from inside the frame, at one of the frame's steps.
class PlayInUpdate : public Behaviour {
public:
    void OnUpdate() override {
        // Needs an AudioSource on the same object. The flag is cleared afterwards so that the
        // source is started once; a Play in each update would restart it and it would never end.
        if (armed) Owner().GetComponent<AudioSource>()->Play();
        armed = false;
    }
    bool armed = false;
};

class PlayInSimulate : public EngineModule {
public:
    void Simulate(Engine&, float) override {
        if (source) source->Play();
        // Cleared after one use, so later frames neither restart the source nor touch a pointer
        // whose object the test has since destroyed.
        source = nullptr;
    }
    AudioSource* source = nullptr;
};

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        // Added before the audio module, as physics is: its plays happen before audio's step 3.
        early = engine.AddModule(std::make_unique<PlayInSimulate>());
        audio = engine.AddModule(std::make_unique<AudioModule>(AudioOutput::Silent));
    }
    AudioSource* MakeSource(AudioClipRef clip, SceneObject* parent = nullptr) {
        SceneObject* object = engine.ActiveScene().CreateObject("source", parent);
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        return source;
    }

    // The engine takes ownership of both modules; the two pointers below only observe them and are
    // valid as long as it lives.
    Engine engine;
    PlayInSimulate* early;
    AudioModule* audio;
};

// The point at which Play is called: before any frame runs, from a behaviour's update, or from the
// Simulate of a module that was added ahead of audio.
enum class StartedIn { BetweenFrames, Update, EarlierModule };

struct DurationCase {
    std::size_t frames;  // of the clip, at 44100 Hz
    float pitch;
    float timeScale;
    float step;  // seconds per engine frame
    StartedIn start;
    int expectedFrames;  // frames run after the one it started in, until it reads not playing
};

// The expected count is frames / 44100 / pitch / step, rounded up to whole engine frames. For
// 44100 frames at pitch 2 that is 0.5 s, or 30 steps of 1/60 s. 735 frames fill exactly one step,
// while 736 need a second. Time scale does not enter into it, so a scale of 0 still gives 30.
TEST_F(AudioSourceTest, SilentBackendPlaysForExactlyTheClipsDurationOverPitch) {
    const std::vector<DurationCase> cases = {
        {22050, 1.0f, 1.0f, 1.0f / 60, StartedIn::BetweenFrames, 30},
        {4410, 1.0f, 1.0f, 1.0f / 60, StartedIn::BetweenFrames, 6},
        {735, 1.0f, 1.0f, 1.0f / 60, StartedIn::BetweenFrames, 1},  // exactly one frame
        {736, 1.0f, 1.0f, 1.0f / 60, StartedIn::BetweenFrames, 2},  // a sample more
        {44100, 2.0f, 1.0f, 1.0f / 60, StartedIn::BetweenFrames, 30},
        {11025, 0.5f, 1.0f, 1.0f / 60, StartedIn::BetweenFrames, 30},
        {22050, 1.0f, 0.0f, 1.0f / 60, StartedIn::BetweenFrames, 30},  // paused: unscaled time
        {22050, 1.0f, 1.0f, 1.0f / 30, StartedIn::BetweenFrames, 15},
        {22050, 1.0f, 1.0f, 1.0f / 60, StartedIn::Update, 30},
        {22050, 1.0f, 1.0f, 1.0f / 60, StartedIn::EarlierModule, 30},
    };
    for (const DurationCase& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.frames << " frames, pitch " << row.pitch << ", scale " << row.timeScale
                                          << ", step " << row.step << ", start " << static_cast<int>(row.start));
        engine.SetTimeScale(row.timeScale);
        AudioSource* source = MakeSource(SilentClip(row.frames));
        source->SetPitch(row.pitch);
        auto* inUpdate = source->Owner().AddComponent<PlayInUpdate>();
        if (row.start == StartedIn::BetweenFrames) {
            ASSERT_TRUE(source->Play());
        }
        inUpdate->armed = row.start == StartedIn::Update;
        early->source = row.start == StartedIn::EarlierModule ? source : nullptr;
        // The frame in which the sound starts is run here and left out of the count. The last two
        // rows therefore expect the same 30 as a start between frames: the starting frame must not
        // use up any of the clip.
        if (row.start != StartedIn::BetweenFrames) engine.RunFrame(row.step);
        ASSERT_TRUE(source->IsPlaying());

        int frames = 0;
        // The bound of 1000 turns a source that never ends into a failed expectation instead of a
        // hang.
        while (source->IsPlaying() && frames < 1000) {
            engine.RunFrame(row.step);
            ++frames;
        }
        EXPECT_EQ(frames, row.expectedFrames);
        Destroy(&source->Owner());
        engine.RunFrame(row.step);
    }
}

// The looping clip is 6 frames long, so still playing after 49 frames proves that it repeats. The
// other lasts 30 and would have ended at frame 30 without the restart at frame 20; with it, the
// end moves to frame 50. A count of 2 voices shows that the restart did not leave its earlier
// voice behind.
TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndPlayRestartsFromTheBeginning) {
    AudioSource* looping = MakeSource(SilentClip(4410));
    looping->SetLoop(true);
    AudioSource* once = MakeSource(SilentClip(22050));
    ASSERT_TRUE(looping->Play());
    ASSERT_TRUE(once->Play());
    engine.RunFrames(20);
    ASSERT_TRUE(once->Play());  // restart: 30 more frames from here, on one voice
    engine.RunFrames(29);
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_EQ(audio->PlayingVoiceCount(), 2);
    engine.RunFrames(1);
    EXPECT_FALSE(once->IsPlaying());
    looping->Stop();
    EXPECT_FALSE(looping->IsPlaying());
    EXPECT_EQ(audio->PlayingVoiceCount(), 0);
}

// Each way of silencing a source must also release its voice by the end of the next frame. The
// source loops, so it cannot pass by simply reaching its end.
TEST_F(AudioSourceTest, SourceStopsWhenDeactivatedDisabledOrDestroyed) {
    struct Case {
        const char* what;
        void (*act)(AudioSource& source);
    };
    const std::vector<Case> cases = {
        {"object deactivated", [](AudioSource& source) { source.Owner().SetActive(false); }},
        {"parent deactivated", [](AudioSource& source) { source.Owner().Parent()->SetActive(false); }},
        {"source disabled", [](AudioSource& source) { source.SetEnabled(false); }},
        {"object destroyed", [](AudioSource& source) { Destroy(&source.Owner()); }},
        {"parent destroyed", [](AudioSource& source) { Destroy(source.Owner().Parent()); }},
        {"source destroyed", [](AudioSource& source) { Destroy(&source); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        Ref<SceneObject> parent = engine.ActiveScene().CreateObject("parent");
        AudioSource* source = MakeSource(SilentClip(44100), parent.Get());
        source->SetLoop(true);
        ASSERT_TRUE(source->Play());
        // Some rows destroy the source, which would leave the raw pointer dangling. The Ref tests
        // false once its target is gone, so IsPlaying is asked only of a source that survived.
        Ref<AudioSource> alive(source);
        row.act(*source);
        engine.RunFrames(1);
        EXPECT_EQ(audio->PlayingVoiceCount(), 0);
        if (alive) {
            EXPECT_FALSE(alive->IsPlaying());
        }
        Destroy(parent.Get());
        engine.RunFrames(1);
    }
}

// The values differ from a volume and pitch of 1 and lie within range, so a setting that was lost
// or clamped on the way would show.
TEST_F(AudioSourceTest, CloneTakesTheSettingsButNotThePlayingVoice) {
    AudioClipRef clip = SilentClip(44100);
    AudioSource* original = MakeSource(clip);
    original->SetVolume(0.25f);
    original->SetPitch(1.5f);
    original->SetLoop(true);
    ASSERT_TRUE(original->Play());

    SceneObject* copyObject = engine.ActiveScene().Clone(original->Owner());
    auto* copy = copyObject->GetComponent<AudioSource>();
    EXPECT_EQ(copy->Clip(), clip);
    EXPECT_FLOAT_EQ(copy->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(copy->Pitch(), 1.5f);
    EXPECT_TRUE(copy->Loop());
    EXPECT_FALSE(copy->IsPlaying());

    ASSERT_TRUE(copy->Play());
    copy->Stop();  // stopping the copy leaves the original's voice alone
    EXPECT_TRUE(original->IsPlaying());
}

TEST_F(AudioSourceTest, PlayIsRefusedAndSilentWithoutSomethingToPlay) {
    LogCapture log;
    AudioSource* noClip = MakeSource(nullptr);
    // A single sample is less than one stereo frame, so this clip counts as empty although its
    // buffer is not.
    AudioSource* emptyClip = MakeSource(std::make_shared<const AudioClip>("empty", std::vector<std::int16_t>{7}));
    AudioSource* inactive = MakeSource(SilentClip(100));
    inactive->Owner().SetActive(false);
    AudioSource* disabled = MakeSource(SilentClip(100));
    disabled->SetEnabled(false);
    // The empty clip is listed twice to show that its message is logged once. The other refusals
    // must log nothing, which is why the log is expected to hold exactly one entry.
    for (AudioSource* source : {noClip, emptyClip, emptyClip, inactive, disabled}) {
        EXPECT_FALSE(source->Play());
        EXPECT_FALSE(source->IsPlaying());
    }
    EXPECT_EQ(audio->PlayingVoiceCount(), 0);
    ASSERT_EQ(log.Entries().size(), 1u);  // the empty clip, once however often it is played
    EXPECT_TRUE(log.Contains("'empty'"));
}

// The clip is playable and the object active, so the absent audio module is the only reason left
// to refuse.
TEST(AudioSourceWithoutModule, PlayIsRefused) {
    Engine engine;
    auto* source = engine.ActiveScene().CreateObject("source")->AddComponent<AudioSource>();
    source->SetClip(SilentClip(100));
    EXPECT_FALSE(source->Play());
    EXPECT_FALSE(source->IsPlaying());
}

// Finite values are clamped, so 9 becomes a volume of 1 and the maximum pitch. Infinity is not
// treated as a very large number: like NaN it falls back to volume 0 and pitch 1. Zero is raised
// to the minimum pitch, which keeps a length divided by pitch finite.
TEST(AudioSourceSettings, VolumePitchAndListenerVolumeStayInRange) {
    platform::Runtime runtime;
    struct Case {
        float given, volume, pitch, listener;
    };
    const std::vector<Case> cases = {
        {0.5f, 0.5f, 0.5f, 0.5f},
        {-1.0f, 0.0f, AudioSource::kMinimumPitch, 0.0f},
        {0.0f, 0.0f, AudioSource::kMinimumPitch, 0.0f},
        {9.0f, 1.0f, AudioSource::kMaximumPitch, 1.0f},
        {NAN, 0.0f, 1.0f, 0.0f},
        {INFINITY, 0.0f, 1.0f, 0.0f},
    };
    AudioSource source;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.given);
        source.SetVolume(row.given);
        source.SetPitch(row.given);
        AudioListener::SetVolume(row.given);
        EXPECT_FLOAT_EQ(source.Volume(), row.volume);
        EXPECT_FLOAT_EQ(source.Pitch(), row.pitch);
        EXPECT_FLOAT_EQ(AudioListener::Volume(), row.listener);
    }
}

}  // namespace
}  // namespace platform
