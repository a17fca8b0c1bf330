/*
 * Carries the settings panel's values between its widgets and GameSettings. Opening copies the
 * stored values into the widgets, and the change handlers copy each edit back. A volume drag can
 * report many values, so its handlers only mark volumesUnsaved_, and a single SaveVolumes follows
 * when the pointer is let go or the panel closes. Deleting online data takes two clicks, tracked
 * by deleteArmed_ together with the text on the button's label.
 */
#include "game/screens/SettingsGUI.h"

#include <cmath>
#include <string>

#include "game/feedback/SoundsManager.h"
#include "game/services/GameSettings.h"
#include "game/services/OnlineBoard.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

namespace {

// Rounds to the nearest whole percent instead of cutting off: 0.456 becomes 45.6 and shows as
// "46%".
std::string Percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100.0f))) + "%"; }

void ShowPercent(const platform::Ref<platform::Text>& text, float share) {
    if (platform::Text* label = text.Get()) label->SetText(Percent(share));
}

}  // namespace

void SettingsGUI::OnUpdate() {
    // Waiting for the pointer to be let go gives one write per drag, however many values the
    // slider passed through.
    if (volumesUnsaved_ && !platform::Input::PointerHeld()) SaveVolumes();
    // F11 or Alt+Enter while the panel is open changes the setting under the toggle.
    if (platform::Toggle* toggle = fullscreenToggle.Get(); toggle && toggle->IsOn() != GameSettings::Fullscreen()) {
        toggle->SetOn(GameSettings::Fullscreen());
    }
}

void SettingsGUI::Open() {
    // Shown first, so that the name field's behaviour exists when its text is set.
    Owner().SetActive(true);
    ShowValues();
    // Opening the panel disarms the button, so a first click made before the panel was closed does
    // not count towards a deletion later.
    deleteArmed_ = false;
    if (platform::Text* label = deleteOnlineLabel.Get()) label->SetText(kDeleteOnlineText);
}

void SettingsGUI::OnDeleteOnlineDataButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    platform::Text* label = deleteOnlineLabel.Get();
    // The label's text doubles as the busy flag: while it reads kDeletingText further clicks are
    // ignored. The answer replaces that text, and the next click then arms the button again.
    if (!label || label->GetText() == kDeletingText) return;
    if (!deleteArmed_) {
        deleteArmed_ = true;
        label->SetText(kDeleteConfirmText);
        return;
    }
    // Disarmed before the request goes out, so that after either answer a new deletion again takes
    // two clicks.
    deleteArmed_ = false;
    label->SetText(kDeletingText);
    // The panel may be gone (a scene reload) by the time the board answers.
    platform::Ref<platform::Text> shown = label;
    OnlineBoard::DeleteOnlineData([shown](bool deleted) {
        if (platform::Text* text = shown.Get()) text->SetText(deleted ? kDeletedText : kDeleteFailedText);
    });
}

void SettingsGUI::OnCloseButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    if (platform::TextField* field = nameField.Get()) field->SetFocused(false);
    // Covers a close that comes before OnUpdate has seen the pointer let go, for example with
    // Escape in the middle of a drag.
    if (volumesUnsaved_) SaveVolumes();
    Owner().SetActive(false);
}

bool SettingsGUI::IsOpen() const { return Owner().ActiveInHierarchy(); }

void SettingsGUI::OnMusicVolumeChanged(float volume) {
    GameSettings::SetMusicVolume(volume);
    ShowPercent(musicText, volume);
    volumesUnsaved_ = true;
}

void SettingsGUI::OnEffectsVolumeChanged(float volume) {
    GameSettings::SetEffectsVolume(volume);
    ShowPercent(effectsText, volume);
    volumesUnsaved_ = true;
}

void SettingsGUI::OnFullscreenChanged(bool fullscreen) { GameSettings::SetFullscreen(fullscreen); }

void SettingsGUI::OnLevelMarksChanged(bool shown) { GameSettings::SetLevelMarks(shown); }

bool SettingsGUI::OnNameCommitted(const std::string& name) {
    // A refused name returns false and leaves the stored one as it was.
    if (!GameSettings::SetPlayerName(name)) return false;
    // Shown as stored, surrounding spaces trimmed.
    if (platform::TextField* field = nameField.Get()) field->SetText(GameSettings::PlayerName());
    return true;
}

void SettingsGUI::ShowValues() {
    const float music = GameSettings::MusicVolume();
    const float effects = GameSettings::EffectsVolume();
    if (platform::Slider* slider = musicSlider.Get()) slider->SetValue(music);
    if (platform::Slider* slider = effectsSlider.Get()) slider->SetValue(effects);
    ShowPercent(musicText, music);
    ShowPercent(effectsText, effects);
    if (platform::Toggle* toggle = fullscreenToggle.Get()) toggle->SetOn(GameSettings::Fullscreen());
    if (platform::Toggle* toggle = levelMarksToggle.Get()) toggle->SetOn(GameSettings::LevelMarks());
    if (platform::TextField* field = nameField.Get()) field->SetText(GameSettings::PlayerName());
}

void SettingsGUI::SaveVolumes() {
    volumesUnsaved_ = false;
    GameSettings::Save();
}

}  // namespace vellix
