/*
 * Puts the stored settings and the matching live state side by side in one JSON object, for
 * instance the fullscreen setting next to the window's own mode, so that a difference between them
 * shows.
 */
#include "app/SettingsDump.h"

#include "game/balls/BallLevelMark.h"
#include "game/screens/SettingsGUI.h"
#include "game/services/GameSettings.h"
#include "platform/ui/TextField.h"
#include "platform/window/Application.h"

namespace vellix {

nlohmann::json SettingsDump::Capture() {
    const SettingsGUI* panel = SettingsGUI::instance.Get();
    // Panel and field may both be missing; open and nameFieldFocused are then false, while the
    // settings are still reported.
    const platform::TextField* field = panel ? panel->nameField.Get() : nullptr;
    return {{"settings",
             {{"open", panel && panel->IsOpen()},
              {"musicVolume", GameSettings::MusicVolume()},
              {"effectsVolume", GameSettings::EffectsVolume()},
              {"fullscreen", GameSettings::Fullscreen()},
              {"windowFullscreen", platform::Application::Fullscreen()},
              {"levelMarks", GameSettings::LevelMarks()},
              {"levelMarksShown", BallLevelMark::Shown()},
              {"playerName", GameSettings::PlayerName()},
              {"nameFieldFocused", field && field->Focused()}}}};
}

}  // namespace vellix
