#pragma once

#include "platform/render/Sprite.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace vellix {

/// The pause screen, opened over the in-play screen: it freezes scaled time while it shows. Its
/// sound toggle flips SoundsManager::audioEnabled, and the toggle's picture follows that flag
/// every frame. None of its buttons clicks: they act on the sound and on leaving the pause.
class PauseGUI : public platform::Behaviour {
public:
    /// The sound toggle; the image on its object shows the sound state.
    platform::Ref<platform::Button> soundButton;
    platform::SpriteRef soundEnabledImage;
    platform::SpriteRef soundDisabledImage;
    /// The time scale when the screen opened; kept for the record, never read back.
    float timeScaleBeforePause = 1.0f;

    /// The picture is right from the first frame the screen shows.
    void OnEnable() override;
    void OnUpdate() override;

    /// Freezes time and shows the screen.
    void Activate();
    /// Time runs at 1 again, whatever the argument (even when it stood still before the pause),
    /// and the screen hides.
    void Deactivate(float newTimeScale);
    void OnCloseButtonClick();
    /// Leaves the run for the menu through a scene reload; no game over takes place.
    void onHomeButtonClick();
    void OnSoundButtonClick();

private:
    void ShowSoundState();
};

}  // namespace vellix
