/*
 * Builds the pause card and wires its buttons to a PauseGUI component on the screen's root. That
 * component is added before the buttons because their click handlers are made from its pointer.
 * The three main buttons form one row at x -135, 0 and 135, each with its caption 80 lower. The
 * finished component is handed on through built.pause.
 */
#include "game/screens/PauseScreen.h"

#include "game/art/ScreenArt.h"
#include "game/kit/BuiltScreens.h"
#include "game/screens/PauseGUI.h"
#include "game/screens/SettingsScreen.h"
#include "game/kit/UiKit.h"
#include "game/screens/effects/ScreenMotion.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vellix {

using namespace uikit;

void PauseScreen::Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built) {
    const ScreenParts screen = AddScreen(scene, "PauseGUI", kOrderPause, 0.78f);
    auto* card =
        AddImage(scene, screen.frame, "Card", CardFace({420.0f, 400.0f}), kCard, {0.0f, 10.0f}, {420.0f, 400.0f});
    card->SetPreserveAspect(false);
    AddText(scene, screen.frame, "Title", "PAUSED", {58, kInk, true}, {0.0f, 140.0f}, {400.0f, 80.0f});
    auto* pause = screen.root->AddComponent<PauseGUI>();
    AddButton(scene, screen.frame, "CloseButton", ButtonShape::Round, {-135.0f, 0.0f}, {110.0f, 110.0f},
              {kGreen, art.play, ""})
        ->AddClickHandler(Calls(pause, &PauseGUI::OnCloseButtonClick));
    AddCaption(scene, screen.frame, "RESUME", {-135.0f, -80.0f});
    AddButton(scene, screen.frame, "HomeButton", ButtonShape::Round, {0.0f, 0.0f}, {110.0f, 110.0f},
              {kLavender, art.home, ""})
        ->AddClickHandler(Calls(pause, &PauseGUI::onHomeButtonClick));
    AddCaption(scene, screen.frame, "MENU", {0.0f, -80.0f});
    // PauseGUI gets the button itself as well as both of its pictures, the sound-on and the
    // sound-off one, while the other buttons only call into it.
    pause->soundButton = AddSoundButton(scene, screen.frame, art, {135.0f, 0.0f}, 110.0f);
    pause->soundButton->AddClickHandler(Calls(pause, &PauseGUI::OnSoundButtonClick));
    pause->soundEnabledImage = art.soundOnButton;
    pause->soundDisabledImage = art.soundOffButton;
    AddCaption(scene, screen.frame, "SOUND", {135.0f, -80.0f});
    // This button needs no handler here: AddOpenButton wires it to the screen router, not to
    // PauseGUI.
    SettingsScreen::AddOpenButton(scene, screen.frame, {160.0f, -140.0f}, 64.0f);
    AddText(scene, screen.frame, "Hint", "Esc to resume", {20, kMutedInk}, {0.0f, -140.0f}, {400.0f, 30.0f});
    // Shown over a frozen game: its animations run on unscaled time.
    motion::AnimateScreen(screen.root, true);
    motion::PopInChildren(screen.frame, {.stagger = 0.025f});
    built.pause = pause;
}

}  // namespace vellix
