#include "game/screens/PauseGUI.h"

#include "game/feedback/SoundsManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace vellix {

using platform::Time;

void PauseGUI::OnEnable() { ShowSoundState(); }

void PauseGUI::OnUpdate() { ShowSoundState(); }

void PauseGUI::ShowSoundState() {
    soundButton->Owner().GetComponent<platform::Image>()->SetSprite(SoundsManager::audioEnabled ? soundEnabledImage
                                                                                                : soundDisabledImage);
}

void PauseGUI::Activate() {
    timeScaleBeforePause = Time::TimeScale();
    Time::SetTimeScale(0.0f);
    Owner().SetActive(true);
}

void PauseGUI::Deactivate(float /*newTimeScale*/) {
    // Always 1: the pause is the way back to a running game.
    Time::SetTimeScale(1.0f);
    Owner().SetActive(false);
}

void PauseGUI::OnCloseButtonClick() { Deactivate(timeScaleBeforePause); }

void PauseGUI::onHomeButtonClick() {
    // The time scale outlives the reload, so it is set back first.
    Deactivate(timeScaleBeforePause);
    // Takes effect after this frame.
    platform::Engine::Current().RequestSceneReload();
}

void PauseGUI::OnSoundButtonClick() { SoundsManager::audioEnabled = !SoundsManager::audioEnabled; }

}  // namespace vellix
