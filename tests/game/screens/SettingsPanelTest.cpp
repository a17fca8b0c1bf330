/*
 * Tests the settings panel from the pointer and keyboard down to the stored file, and the
 * fallbacks for bad stored values. The panel tests share a fixture whose settings file lies in a
 * scratch folder: they change a control, then look at the live effect (source volumes, window
 * requests, level marks) and at the file read afresh from disk. A restart is played by loading
 * that file again and rebuilding the scene. The last test needs no scene and reads the settings
 * directly.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScreensFixture.h"
#include "game/balls/BallLevelMark.h"
#include "game/feedback/BackgroundMusic.h"
#include "game/feedback/SoundSetup.h"
#include "game/feedback/SoundsManager.h"
#include "game/screens/SettingsGUI.h"
#include "game/services/GameSettings.h"
#include "game/services/SocialSettings.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsFile.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/window/Application.h"
#include "support/ScratchFolder.h"

namespace vellix::testing {
namespace {

namespace fs = std::filesystem;
using platform::Input;
using platform::SettingsFile;

/// The screens over a settings file of their own in a scratch folder.
class SettingsPanelTest : public ScreensFixture {
protected:
    // The scratch folder is a member, so it exists by the time this body runs. The file is in use
    // before any Load(), so the scene never builds on other settings.
    SettingsPanelTest() { SettingsFile::Use(SettingsFile(File())); }
    fs::path File() const { return scratch.Path() / "settings.json"; }

    /// Drags the slider of that name from its centre to fraction of its width, through the
    /// pointer (press, move, release: three frames).
    void Drag(const std::string& name, float fraction) {
        platform::Slider* slider = Find(name);
        ASSERT_NE(slider, nullptr) << name;
        WaitUntilSettled(name);
        const platform::UiRect screen = slider->Owner().GetComponent<platform::RectTransform>()->ScreenRect();
        // The fraction may lie outside 0 to 1: -1 aims left of the track and 2 right of it, which
        // the tests use to push the knob against an end.
        const platform::Vec2 to{AtValue(*slider, fraction), screen.y + screen.height * 0.5f};
        PressMoveRelease(screen.Center(), to);
    }
    platform::Slider* Find(const std::string& name) {
        for (platform::Slider* slider : engine->ActiveScene().FindAll<platform::Slider>()) {
            if (slider->Owner().Name() == name) return slider;
        }
        return nullptr;
    }
    /// The screen x at which the slider reads value.
    static float AtValue(const platform::Slider& slider, float value) {
        // The end inset is given in the slider's own units and is scaled to the screen first. A
        // slider 400 units wide, drawn 200 wide from x = 100 with an inset of 20, has a screen
        // inset of 10, so the value 0.25 lies at 100 + 10 + 180 * 0.25 = 155.
        const auto* rect = slider.Owner().GetComponent<platform::RectTransform>();
        const platform::UiRect screen = rect->ScreenRect();
        const float inset = slider.EndInset() * screen.width / rect->SizeDelta().x;
        return screen.x + inset + (screen.width - 2.0f * inset) * value;
    }
    void PressMoveRelease(platform::Vec2 from, platform::Vec2 to) {
        // Each event gets a frame of its own, so the slider meets the press, the move and the
        // release one after the other.
        Input::QueuePointerDown(from);
        RunFrames(1);
        Input::QueuePointerMove(to);
        RunFrames(1);
        Input::QueuePointerUp(to);
        RunFrames(1);
    }
    void Type(const std::string& text) {
        Input::QueueText(text);
        RunFrames(1);
    }
    static float MusicSourceVolume() { return BackgroundMusic::instance->audio->Volume(); }
    static float EffectsSourceVolume() { return SoundsManager::instance->baseSource->Volume(); }

    testkit::ScratchFolder scratch{"settings-test"};
};

// Each row opens the panel over a stage and closes it again. The screens beneath and the time
// scale must be the same before and after, so Escape may close the panel but not the pause screen
// under it. In the paused rows time stands still, yet Click() waits for the buttons to settle, so
// these rows also fail if the panel's entrance needs running time.
TEST_F(SettingsPanelTest, OpensFromTheMenuAndThePauseAndClosesBackToThem) {
    struct Case {
        const char* name;
        Stage from;
        std::vector<std::string> beneath;
        float timeScale;
        bool closeWithEscape;
    };
    const std::vector<Case> table{
        {"menu, close button", Stage::Menu, {"MainMenuGUI"}, 1.0f, false},
        {"pause, close button", Stage::Paused, {"InGameGUI", "PauseGUI"}, 0.0f, false},
        {"pause, Escape", Stage::Paused, {"InGameGUI", "PauseGUI"}, 0.0f, true},
    };
    for (const Case& test : table) {
        SCOPED_TRACE(test.name);
        Load();
        Reach(test.from);
        Click("SettingsButton");
        EXPECT_TRUE(Showing("SettingsGUI"));
        for (const std::string& screen : test.beneath) EXPECT_TRUE(Showing(screen)) << screen;
        EXPECT_FLOAT_EQ(TimeScale(), test.timeScale);
        if (test.closeWithEscape) PressKey(platform::Key::Escape);
        else Click("CloseSettingsButton");
        EXPECT_FALSE(Showing("SettingsGUI"));
        for (const std::string& screen : test.beneath) EXPECT_TRUE(Showing(screen)) << screen << " still open";
        EXPECT_FLOAT_EQ(TimeScale(), test.timeScale) << "a paused run stays paused";
    }
}

TEST_F(SettingsPanelTest, ChangesApplyAtOnceAndAreRestoredAtTheNextStart) {
    Load();
    Click("SettingsButton");
    Drag("MusicVolumeSlider", 0.25f);
    // The slider scales the volume set up for the source and does not replace it: at 0.25 the
    // music plays at a quarter of kMusicVolume.
    EXPECT_NEAR(MusicSourceVolume(), SoundSetup::kMusicVolume * 0.25f, 0.006f);
    Drag("EffectsVolumeSlider", 0.6f);
    EXPECT_NEAR(EffectsSourceVolume(), SoundSetup::kEffectsVolume * 0.6f, 0.006f);
    platform::Application::TakeFullscreenRequest();  // nothing asked for before
    Click("FullscreenToggle");
    EXPECT_EQ(platform::Application::TakeFullscreenRequest(), 1);
    Click("LevelMarksToggle");
    EXPECT_TRUE(BallLevelMark::Shown());
    Click("PlayerNameField");
    // A name of 33 characters is already refused, so 40 presses empty the field without the test
    // knowing the default name.
    for (std::size_t i = 0; i < 40; ++i) PressKey(platform::Key::Backspace);
    Type("Ada L");
    PressKey(platform::Key::Enter);
    Click("CloseSettingsButton");

    // Read from disk and not from the shared settings, so a change that was applied but never
    // saved fails here.
    const nlohmann::json stored = SettingsFile::Load(File()).Values();
    EXPECT_NEAR(stored.at("audio.musicVolume").get<double>(), 0.25, 0.006);
    EXPECT_NEAR(stored.at("audio.effectsVolume").get<double>(), 0.6, 0.006);
    EXPECT_EQ(stored.at("display.fullscreen"), true);
    EXPECT_EQ(stored.at("display.levelMarks"), true);
    EXPECT_EQ(stored.at("player.name"), "Ada L");

    // The next start: the file read afresh, the scene built again.
    SettingsFile::Use(SettingsFile::Load(File()));
    // The flag is static and would still be true from the click above. Clearing it means that only
    // the stored setting can turn it on again.
    BallLevelMark::SetShown(false);
    Load();
    EXPECT_NEAR(EffectsSourceVolume(), SoundSetup::kEffectsVolume * 0.6f, 0.006f);
    EXPECT_NEAR(MusicSourceVolume(), SoundSetup::kMusicVolume * 0.25f, 0.006f);
    EXPECT_TRUE(BallLevelMark::Shown());
    platform::Application::TakeFullscreenRequest();  // nothing asked for before
    // Restoring the window is a call of its own, so the request is cleared just before it and
    // checked just after.
    GameSettings::RestoreWindow(GameSettings::Fullscreen());
    EXPECT_EQ(platform::Application::TakeFullscreenRequest(), 1);
    Click("SettingsButton");
    const SettingsGUI& panel = *SettingsGUI::instance;
    EXPECT_NEAR(panel.musicSlider->Value(), 0.25f, 0.006f);
    EXPECT_NEAR(panel.effectsSlider->Value(), 0.6f, 0.006f);
    EXPECT_TRUE(panel.fullscreenToggle->IsOn());
    EXPECT_TRUE(panel.levelMarksToggle->IsOn());
    EXPECT_EQ(panel.nameField->GetText(), "Ada L");
    EXPECT_EQ(panel.musicText->GetText(), "25%");
}

// F11 and Alt+Enter are the window's own keys: the window driver reports the change, and the
// setting (and the open panel's toggle) follows, so the next start opens as the player left it.
TEST_F(SettingsPanelTest, TheWindowsFullScreenKeysAreStoredAndShownOnThePanel) {
    Load();
    Click("SettingsButton");
    // Starts with true because the setting is false by default, so the first report is already a
    // change; the next two cover both directions.
    for (const bool fullscreen : {true, false, true}) {
        SCOPED_TRACE(fullscreen);
        platform::Application::ReportFullscreen(fullscreen);
        RunFrames(1);
        EXPECT_EQ(SettingsFile::Load(File()).Values().at("display.fullscreen"), fullscreen);
        EXPECT_EQ(SettingsGUI::instance->fullscreenToggle->IsOn(), fullscreen);
    }
    // A request here would ask the window for the state it has just reported. The value -1 means
    // that none is waiting.
    EXPECT_EQ(platform::Application::TakeFullscreenRequest(), -1) << "the report asks the window for nothing";
}

// Covers both ways in: the field on the panel and the setter itself. A refused name leaves the
// stored one as it was, and the field goes back to showing it.
TEST_F(SettingsPanelTest, ANameTheLeaderboardCannotShowIsRefused) {
    SettingsFile::Shared().Set("player.name", "Grace");
    Load();
    Click("SettingsButton");
    Click("PlayerNameField");
    // Five presses remove the five letters of "Grace", so the field holds nothing but the three
    // spaces when Enter is pressed.
    for (int i = 0; i < 5; ++i) PressKey(platform::Key::Backspace);
    Type("   ");
    PressKey(platform::Key::Enter);
    EXPECT_EQ(GameSettings::PlayerName(), "Grace");
    EXPECT_EQ(SettingsGUI::instance->nameField->GetText(), "Grace");
    // Length is refused, not cut: 33 characters leave the stored name alone. Spaces around a good
    // name are trimmed, so "  Hopper " is taken as "Hopper".
    EXPECT_FALSE(GameSettings::SetPlayerName(std::string(33, 'x')));
    EXPECT_TRUE(GameSettings::SetPlayerName("  Hopper "));
    EXPECT_EQ(GameSettings::PlayerName(), "Hopper");
}

// Mute acts on the listener and the sliders act on the sources. As the two are separate, volumes
// can change under the mute and are simply heard once it is lifted.
TEST_F(SettingsPanelTest, MuteSilencesEverythingAndTheVolumesSurviveIt) {
    Load();
    Reach(Stage::Paused);
    Click("SoundButton");
    ASSERT_FALSE(SoundsManager::audioEnabled);
    EXPECT_FLOAT_EQ(platform::AudioListener::Volume(), 0.0f);
    // The volumes are set while muted: they are taken, and the mute holds.
    Click("SettingsButton");
    Drag("MusicVolumeSlider", 0.5f);
    Drag("EffectsVolumeSlider", 0.3f);
    EXPECT_FLOAT_EQ(platform::AudioListener::Volume(), 0.0f);
    EXPECT_NEAR(MusicSourceVolume(), SoundSetup::kMusicVolume * 0.5f, 0.006f);
    Click("CloseSettingsButton");
    Click("SoundButton");
    EXPECT_TRUE(SoundsManager::audioEnabled);
    EXPECT_FLOAT_EQ(platform::AudioListener::Volume(), 1.0f);
    EXPECT_NEAR(MusicSourceVolume(), SoundSetup::kMusicVolume * 0.5f, 0.006f);
    EXPECT_NEAR(EffectsSourceVolume(), SoundSetup::kEffectsVolume * 0.3f, 0.006f);
    // A volume of nought is silence without the mute.
    Click("SettingsButton");
    // The target lies left of the track, so the value stops at exactly 0 and the source volume can
    // be compared without a tolerance.
    Drag("MusicVolumeSlider", -1.0f);
    EXPECT_FLOAT_EQ(MusicSourceVolume(), 0.0f);
    EXPECT_TRUE(SoundsManager::audioEnabled);
}

// The knob takes presses all over, at the ends too: a press anywhere on it and a drag inwards
// move the value by the drag.
TEST_F(SettingsPanelTest, TheKnobTakesPressesAllOverAtEitherEnd) {
    Load();
    Click("SettingsButton");
    WaitUntilSettled("MusicVolumeSlider");
    platform::Slider* slider = Find("MusicVolumeSlider");
    ASSERT_NE(slider, nullptr);
    const auto* knob = slider->Owner().FindChild("Knob")->GetComponent<platform::RectTransform>();
    struct Case {
        float end;
        float across;  ///< where on the knob, in radii from its centre, outwards
    };
    // Both targets lie beyond the track, so the slider starts each row at exactly 0 or 1. The 0.8
    // rows press near the outer rim of the knob, on the side away from the track.
    for (const Case test : {Case{-1.0f, 0.0f}, Case{-1.0f, 0.8f}, Case{2.0f, 0.0f}, Case{2.0f, 0.8f}}) {
        SCOPED_TRACE(::testing::Message() << "end " << test.end << ", " << test.across << " radii out");
        Drag("MusicVolumeSlider", test.end);
        const float value = slider->Value();
        ASSERT_FLOAT_EQ(value, test.end < 0.0f ? 0.0f : 1.0f);
        // Read after the drag, since the knob has moved with the value.
        const platform::UiRect face = knob->ScreenRect();
        const float outwards = value == 0.0f ? -1.0f : 1.0f;
        const platform::Vec2 press{face.Center().x + outwards * test.across * face.width * 0.5f, face.Center().y};
        // A signed distance on the screen worth 0.2 of the value: from 0 towards 0.2 it is
        // positive, from 1 towards 0.8 negative. Adding it to the press point therefore always
        // drags towards the middle.
        const float inwards = AtValue(*slider, value == 0.0f ? 0.2f : 0.8f) - AtValue(*slider, value);
        PressMoveRelease(press, {press.x + inwards, press.y});
        // The press on the knob lands within its radius of the end, then the drag counts in full.
        EXPECT_NEAR(std::fabs(slider->Value() - value), 0.2f, 0.07f);
    }
}

// Each row spoils one setting and leaves the others out of the file, so every getter has to give
// its default in every row. The rows cover a missing key, a wrong type (a number is no switch,
// true is no volume), a volume outside 0 to 1, and a name that is empty, holds a line break or is
// too long.
TEST(GameSettings, BrokenOrMissingValuesFallBackToTheirDefaultsWithALogLine) {
    struct Case {
        const char* key;
        nlohmann::json value;  ///< null: not in the file
    };
    const std::vector<Case> table{
        {"audio.musicVolume", nullptr},
        {"audio.musicVolume", "loud"},
        {"audio.musicVolume", 1.5},
        {"audio.effectsVolume", -0.2},
        {"audio.effectsVolume", true},
        {"display.fullscreen", "yes"},
        {"display.fullscreen", nullptr},
        {"display.levelMarks", 1},
        {"player.name", ""},
        {"player.name", "a\nb"},
        {"player.name", std::string(33, 'n')},
        {"player.name", 7},
    };
    for (const Case& test : table) {
        SCOPED_TRACE(std::string(test.key) + " = " + test.value.dump());
        SettingsFile settings("");
        // A null row is left out altogether, which tests a missing key and not a stored null.
        if (!test.value.is_null()) settings.Set(test.key, test.value);
        SettingsFile::Use(std::move(settings));
        // The capture starts after the settings are in use, so the line it looks for has to come
        // from the getters below.
        platform::LogCapture log;
        EXPECT_FLOAT_EQ(GameSettings::MusicVolume(), 1.0f);
        EXPECT_FLOAT_EQ(GameSettings::EffectsVolume(), 1.0f);
        EXPECT_FALSE(GameSettings::Fullscreen());
        EXPECT_FALSE(GameSettings::LevelMarks());
        EXPECT_EQ(GameSettings::PlayerName(), SocialSettings::DefaultPlayerName());
        EXPECT_TRUE(log.Contains(test.key));
    }
}

}  // namespace
}  // namespace vellix::testing
