#include "game/screens/TutorialGUI.h"

#include "game/feedback/SoundsManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"

namespace vellix {

using platform::AudioListener;
using platform::Prefs;
using platform::Time;

void TutorialGUI::OnEnable() { ShowSoundPicture(SoundsManager::audioEnabled); }

void TutorialGUI::Activate() {
    // First, so that a refused write leaves the game running and the screen shut.
    Prefs::Store().SetInt(tutorialShownPrefsString, 1);
    Time::SetTimeScale(0.0f);
    Owner().SetActive(true);
}

void TutorialGUI::Deactivate() {
    Time::SetTimeScale(1.0f);
    Owner().SetActive(false);
}

bool TutorialGUI::tutorialShown() { return Prefs::Store().GetInt(tutorialShownPrefsString, 0) != 0; }

void TutorialGUI::ShowIfNeverAppeared() {
    if (showOnFirstRun && Prefs::Store().GetInt(tutorialShownPrefsString, 0) == 0) Activate();
}

void TutorialGUI::OnCloseButtonClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    Deactivate();
}

void TutorialGUI::onHomeButtonClick() {
    // Takes effect after this frame, so the next step still runs.
    platform::Engine::Current().RequestSceneReload();
    // The time scale outlives the reload.
    Deactivate();
}

void TutorialGUI::OnSoundButtonClick() {
    // The master volume says what is heard now.
    const bool turnSoundOn = AudioListener::Volume() == 0.0f;
    // The new picture, then the new volume. The flag goes with them: the sounds
    // manager rewrites the volume from it every frame, and without it the toggle would show
    // silence while the sound came straight back.
    ShowSoundPicture(turnSoundOn);
    AudioListener::SetVolume(turnSoundOn ? 1.0f : 0.0f);
    SoundsManager::audioEnabled = turnSoundOn;
}

void TutorialGUI::ShowSoundPicture(bool soundOn) {
    soundButton->Owner().GetComponent<platform::Image>()->SetSprite(soundOn ? soundEnabledImage : soundDisabledImage);
}

}  // namespace vellix
