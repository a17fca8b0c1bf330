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
    /// The label of DeleteOnlineDataButton (built only when an online board is configured).
    platform::Ref<platform::Text> deleteOnlineLabel;

    /// What DeleteOnlineDataButton says: first, after one click (a second one deletes), while
    /// the board is asked, and after its answer.
    static constexpr const char* kDeleteOnlineText = "Delete online data";
    static constexpr const char* kDeleteConfirmText = "Click again to delete";
    static constexpr const char* kDeletingText = "Deleting...";
    static constexpr const char* kDeletedText = "Online data deleted";
    static constexpr const char* kDeleteFailedText = "Board unreachable";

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
    /// DeleteOnlineDataButton: the first click asks for a second, which deletes the player's
    /// scores and record on the online board, then their id there and the scores not yet sent.
    void OnDeleteOnlineDataButtonClick();

private:
    void ShowValues();
    void SaveVolumes();

    bool volumesUnsaved_ = false;
    bool deleteArmed_ = false;
};

}  // namespace vellix
