#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/feedback/BackgroundMusic.h"
#include "game/feedback/SoundsManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"

namespace vellix {
namespace {

using platform::AudioClipRef;
using platform::SceneObject;

// The waits below add 0.1 s to this, which gives a source time to be removed after its clip has
// ended.
constexpr double kEffectSeconds = 0.1;
constexpr double kMusicSeconds = 1.0;

// Two samples are stored per frame, one for each side. A length of 0 gives a clip with no samples,
// which serves as the clip that fails to start.
AudioClipRef SilentClip(const std::string& name, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * platform::AudioClip::kSampleRate);
    return std::make_shared<const platform::AudioClip>(name, std::vector<std::int16_t>(frames * 2, 0));
}

/// A scene with the sounds manager (eight short clips "effect0".."effect7") and the music (a
/// one-second clip that does not loop, so that a restart would show), on the silent backend.
class SoundsManagerTest : public ::testing::Test {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    SoundsManagerTest() {
        SoundsManager::audioEnabled = true;
        audio = engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
        engine.SetSceneBuilder([this](platform::Scene& scene) { Build(scene); });
        engine.LoadScene();
        engine.RunFrames(1);
    }
    ~SoundsManagerTest() override { SoundsManager::audioEnabled = true; }

    void Build(platform::Scene& scene) {
        SceneObject* object = scene.CreateObject("SoundsManager");
        auto* sounds = object->AddComponent<SoundsManager>();
        sounds->baseSource = scene.CreateObject("BaseAudioSource", object)->AddComponent<platform::AudioSource>();
        for (int i = 0; i < 8; ++i)
            sounds->gameSounds.push_back(SilentClip("effect" + std::to_string(i), kEffectSeconds));
        SceneObject* musicObject = scene.CreateObject("BackgroundMusic");
        auto* source = musicObject->AddComponent<platform::AudioSource>();
        source->SetClip(SilentClip("music", kMusicSeconds));
        musicObject->AddComponent<BackgroundMusic>()->audio = source;
    }

    // Looked up anew at each call, because a scene reload puts another manager in the place of the
    // old one.
    static SoundsManager& Sounds() { return *SoundsManager::instance; }

    /// Temporary sources of that clip still under the sounds manager (not yet being removed).
    static int SourcesOf(const std::string& clipName) {
        int count = 0;
        for (SceneObject* child : Sounds().Owner().Children()) {
            // A destroyed object stays among the children until the frame has run, so those
            // already queued for removal are skipped here.
            if (child->Name() == clipName + "_AudioSource" && !child->DestroyQueued()) ++count;
        }
        return count;
    }
    /// Every child under the sounds manager but its base source, removed or not.
    static int TemporaryObjects() { return Sounds().Owner().ChildCount() - 1; }
    /// Temporary sources not yet being removed.
    static int LiveTemporarySources() {
        int count = 0;
        for (SceneObject* child : Sounds().Owner().Children()) {
            if (child->Name() != "BaseAudioSource" && !child->DestroyQueued()) ++count;
        }
        return count;
    }

    void RunSeconds(double seconds) { engine.RunSeconds(seconds); }

    platform::Engine engine;
    // Borrowed: the engine was given the module as a unique_ptr and keeps it.
    platform::AudioModule* audio = nullptr;
};

TEST_F(SoundsManagerTest, EachEffectPlaysItsEntryOfTheClipTable) {
    const std::vector<std::pair<void (SoundsManager::*)(), int>> effects{
        {&SoundsManager::PlayMenuButtonSound, 0}, {&SoundsManager::PlayGameOverSound, 1},
        {&SoundsManager::PlayBallBounce, 2},      {&SoundsManager::PlayBallReturn, 3},
        {&SoundsManager::PlayBallShot, 4},        {&SoundsManager::PlayPowerUpHit, 5},
        {&SoundsManager::PlayPowerUpSpawn, 6},    {&SoundsManager::PlaySpecialPoint, 7},
    };
    for (const auto& [play, index] : effects) {
        (Sounds().*play)();
        EXPECT_EQ(SourcesOf("effect" + std::to_string(index)), 1) << "clip " << index;
        // Runs 0.2 s for a 0.1 s clip, so the next effect starts after this one has ended.
        RunSeconds(kEffectSeconds + 0.1);
    }
}

TEST_F(SoundsManagerTest, TwoEffectsInOneFrameAreTwoSourcesThatBothGoWhenDone) {
    // The music is already sounding, so the voices of the effects are counted as the difference
    // from this number.
    const int musicVoices = audio->PlayingVoiceCount();
    Sounds().PlayPowerUpHit();
    Sounds().PlayPowerUpHit();
    ASSERT_EQ(SourcesOf("effect5"), 2);
    for (SceneObject* child : Sounds().Owner().Children()) {
        if (child->Name() == "effect5_AudioSource") {
            EXPECT_TRUE(child->GetComponent<platform::AudioSource>()->IsPlaying());
        }
    }
    EXPECT_EQ(audio->PlayingVoiceCount() - musicVoices, 2);

    // At 0.05 s both 0.1 s clips are half played and must still be there. The next run brings the
    // total to 0.15 s, past their end, when the sources and the routines that watch them must be
    // gone.
    RunSeconds(kEffectSeconds * 0.5);
    EXPECT_EQ(SourcesOf("effect5"), 2) << "removed while still sounding";
    RunSeconds(kEffectSeconds);
    EXPECT_EQ(TemporaryObjects(), 0);
    EXPECT_EQ(Sounds().RunningRoutineCount(), 0);
}

TEST_F(SoundsManagerTest, AClipThatFailsToStartLeavesNoSource) {
    struct Case {
        const char* name;
        std::function<void(SoundsManager&)> breakTable;
    };
    // PlaySpecialPoint uses entry 7. The first case puts a clip without frames there; the second
    // cuts the table to entries 0 to 6, so the index lies past its end.
    const std::vector<Case> cases{
        {"empty clip", [](SoundsManager& sounds) { sounds.gameSounds[7] = SilentClip("effect7", 0.0); }},
        {"table too short", [](SoundsManager& sounds) { sounds.gameSounds.resize(7); }},
    };
    const platform::LogCapture quiet;  // the empty clip's warning
    for (const Case& broken : cases) {
        // The reload gives each case a new manager with a full table, so the damage done by the
        // case before does not carry over. The frame has to run before Sounds() is used again.
        engine.RequestSceneReload();
        engine.RunFrames(1);
        broken.breakTable(Sounds());
        Sounds().PlaySpecialPoint();
        // Given up in the same step: the clone is already on its way out.
        EXPECT_EQ(TemporaryObjects(), 1) << broken.name;
        EXPECT_EQ(LiveTemporarySources(), 0) << broken.name;
        EXPECT_EQ(Sounds().RunningRoutineCount(), 0) << broken.name;
        engine.RunFrames(1);
        EXPECT_EQ(TemporaryObjects(), 0) << broken.name;
    }
}

TEST_F(SoundsManagerTest, SourcesFinishAndGoWhileTheGameIsPaused) {
    // RunSeconds goes on at a time scale of 0, so this fails if the removal of a source waits in
    // scaled time.
    platform::Time::SetTimeScale(0.0f);
    Sounds().PlayBallBounce();
    RunSeconds(kEffectSeconds + 0.1);
    EXPECT_EQ(TemporaryObjects(), 0);
    platform::Time::SetTimeScale(1.0f);
}

TEST_F(SoundsManagerTest, TheMuteFlagDrivesTheMasterVolumeEveryFrame) {
    // Setting the flag alone changes no volume; the manager passes it on in its next frame, hence
    // the frame run before each check.
    SoundsManager::audioEnabled = false;
    engine.RunFrames(1);
    EXPECT_EQ(platform::AudioListener::Volume(), 0.0f);

    // Effects started while muted still play, unheard, and clean themselves up.
    Sounds().PlayBallShot();
    EXPECT_EQ(SourcesOf("effect4"), 1);
    RunSeconds(kEffectSeconds + 0.1);
    EXPECT_EQ(TemporaryObjects(), 0);

    // Whoever else writes the volume, the flag has the last word in the next frame.
    platform::AudioListener::SetVolume(1.0f);
    engine.RunFrames(1);
    EXPECT_EQ(platform::AudioListener::Volume(), 0.0f);

    SoundsManager::audioEnabled = true;
    engine.RunFrames(1);
    EXPECT_EQ(platform::AudioListener::Volume(), 1.0f);
}

// Searches the whole scene, not just the manager's children, and skips objects already queued for
// removal, such as a second music object made by a reload.
int LiveObjectsNamed(const platform::Scene& scene, const std::string& name) {
    int count = 0;
    scene.ForEachObject([&](const SceneObject& object) {
        if (object.Name() == name && !object.DestroyQueued()) ++count;
    });
    return count;
}

TEST_F(SoundsManagerTest, AReloadNeitherRestartsTheMusicNorChangesTheMute) {
    // Kept as a plain pointer so that the check after the reload can tell the same component from
    // a new one.
    BackgroundMusic* music = BackgroundMusic::instance.Get();
    ASSERT_TRUE(music && music->audio->IsPlaying());
    // Leaves 0.4 s of the one-second clip. The 0.5 s run at the end of the test goes past that,
    // whereas music started over by the reload would still have about half a second to play.
    RunSeconds(kMusicSeconds * 0.6);
    Sounds().PlayGameOverSound();
    SoundsManager::audioEnabled = false;

    engine.RequestSceneReload();
    engine.RunFrames(2);

    EXPECT_EQ(BackgroundMusic::instance.Get(), music);
    EXPECT_TRUE(music->audio->IsPlaying());
    EXPECT_EQ(LiveObjectsNamed(engine.ActiveScene(), "BackgroundMusic"), 1) << "the reload's copy stays";
    // The effect went with the old sounds manager; only the music sounds.
    EXPECT_EQ(audio->PlayingVoiceCount(), 1);
    EXPECT_FALSE(SoundsManager::audioEnabled);
    EXPECT_EQ(platform::AudioListener::Volume(), 0.0f);

    // Played on from where it was: it ends when the first play would, not a second later.
    RunSeconds(kMusicSeconds * 0.5);
    EXPECT_FALSE(music->audio->IsPlaying());
    EXPECT_EQ(audio->PlayingVoiceCount(), 0);
}

}  // namespace
}  // namespace vellix
