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
    // 1.
    timeScaleBeforePause = Time::TimeScale();
    // 2.
    Time::SetTimeScale(0.0f);
    // 3.
    Owner().SetActive(true);
}

void PauseGUI::Deactivate(float /*newTimeScale*/) {
    // 1. Always 1: the pause is the way back to a running game.
    Time::SetTimeScale(1.0f);
    // 2.
    Owner().SetActive(false);
}

void PauseGUI::OnCloseButtonClick() { Deactivate(timeScaleBeforePause); }

void PauseGUI::onHomeButtonClick() {
    // 1. The time scale outlives the reload, so it is set back first.
    Deactivate(timeScaleBeforePause);
    // 2. Takes effect after this frame.
    platform::Engine::Current().RequestSceneReload();
}

void PauseGUI::OnSoundButtonClick() { SoundsManager::audioEnabled = !SoundsManager::audioEnabled; }

}  // namespace vellix
