#pragma once

#include <string>

#include "platform/render/Sprite.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace vellix {

/// The how-to-play screen, opened over the in-play screen with time frozen. The first time it
/// opens, whichever way, it records that in the preference store, so ShowIfNeverAppeared opens
/// it on a fresh install only.
class TutorialGUI : public platform::Behaviour {
public:
    /// Whether a fresh install opens the screen by itself on its first run. Headless runs, which
    /// nobody reads, switch it off so that an unattended run is not frozen under the screen.
    static inline bool showOnFirstRun = true;
    /// Key of the flag: 1 once the screen has opened.
    std::string tutorialShownPrefsString = "TUTORIALSHOWN";
    /// The screen's sound toggle; the image on its object shows the sound state.
    platform::Ref<platform::Button> soundButton;
    platform::SpriteRef soundEnabledImage;
    platform::SpriteRef soundDisabledImage;

    /// The toggle's picture matches the sound state whenever the screen opens.
    void OnEnable() override;

    /// Records the flag, freezes time and shows the screen. A refused flag write stops it
    /// before time freezes, so the screen stays shut.
    void Activate();
    /// Time runs at 1 again and the screen hides.
    void Deactivate();
    /// True once the screen has ever opened.
    bool tutorialShown();
    /// Opens the screen unless it has opened before.
    void ShowIfNeverAppeared();
    void OnCloseButtonClick();
    /// Leaves the run for the menu through a scene reload; no game over takes place.
    void onHomeButtonClick();
    /// Toggles the sound through the master volume and SoundsManager::audioEnabled.
    void OnSoundButtonClick();

private:
    void ShowSoundPicture(bool soundOn);
};

}  // namespace vellix
