#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"

namespace vellix {

/// The settings panel, opened over the menu or the pause screen and closed back to it (a paused
/// run stays paused): the music and effects volumes, full screen, the level marks and the
/// player's name. Every change is applied at once; the volumes are written to the settings file
/// when the slider is let go, the rest when changed.
class SettingsGUI : public platform::Behaviour {
public:
    /// The panel's behaviour, set when the panel is built.
    static inline platform::Ref<SettingsGUI> instance;

    platform::Ref<platform::Slider> musicSlider;
    platform::Ref<platform::Slider> effectsSlider;
    platform::Ref<platform::Text> musicText;
    platform::Ref<platform::Text> effectsText;
    platform::Ref<platform::Toggle> fullscreenToggle;
    platform::Ref<platform::Toggle> levelMarksToggle;
    platform::Ref<platform::TextField> nameField;

    /// Writes the volumes once a drag has ended; keeps the full-screen toggle on the setting.
    void OnUpdate() override;

    /// Shows the panel with the stored settings.
    void Open();
    /// The close button (and Escape): commits the name being typed and hides the panel.
    void OnCloseButtonClick();
    bool IsOpen() const;

    void OnMusicVolumeChanged(float volume);
    void OnEffectsVolumeChanged(float volume);
    void OnFullscreenChanged(bool fullscreen);
    void OnLevelMarksChanged(bool shown);
    /// The name typed: taken when the leaderboard can show it, else the field goes back.
    bool OnNameCommitted(const std::string& name);

private:
    void ShowValues();
    void SaveVolumes();

    bool volumesUnsaved_ = false;
};

}  // namespace vellix
