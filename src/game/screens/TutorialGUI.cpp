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
    // 1. First, so that a refused write leaves the game running and the screen shut.
    Prefs::Store().SetInt(tutorialShownPrefsString, 1);
    // 2.
    Time::SetTimeScale(0.0f);
    // 3.
    Owner().SetActive(true);
}

void TutorialGUI::Deactivate() {
    // 1.
    Time::SetTimeScale(1.0f);
    // 2.
    Owner().SetActive(false);
}

bool TutorialGUI::tutorialShown() { return Prefs::Store().GetInt(tutorialShownPrefsString, 0) != 0; }

void TutorialGUI::ShowIfNeverAppeared() {
    if (showOnFirstRun && Prefs::Store().GetInt(tutorialShownPrefsString, 0) == 0) Activate();
}

void TutorialGUI::OnCloseButtonClick() {
    // 1.
    SoundsManager::instance->PlayMenuButtonSound();
    // 2.
    Deactivate();
}

void TutorialGUI::onHomeButtonClick() {
    // 1. Takes effect after this frame, so the next step still runs.
    platform::Engine::Current().RequestSceneReload();
    // 2. The time scale outlives the reload.
    Deactivate();
}

void TutorialGUI::OnSoundButtonClick() {
    // 1. The master volume says what is heard now.
    const bool turnSoundOn = AudioListener::Volume() == 0.0f;
    // 2. and 3. The new picture, then the new volume. The flag goes with them: the sounds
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
