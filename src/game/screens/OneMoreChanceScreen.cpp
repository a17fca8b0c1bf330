/*
 * Builds the second-chance offer and connects its two buttons to OneMoreChanceGUI, which handles
 * the answer and the countdown. The controller is reached later through the pointer stored in
 * built, and showing or hiding it affects the whole screen because it sits on the root.
 */
#include "game/screens/OneMoreChanceScreen.h"

#include "game/art/ScreenArt.h"
#include "game/kit/BuiltScreens.h"
#include "game/screens/OneMoreChanceGUI.h"
#include "game/kit/UiKit.h"
#include "game/screens/effects/ScreenMotion.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vellix {

using namespace uikit;
using platform::Vec2;

void OneMoreChanceScreen::Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built) {
    const ScreenParts screen = AddScreen(scene, "OneMoreChanceGUI", kOrderOneMoreChance, 0.9f);
    const Vec2 cardSize{460.0f, 470.0f};
    // The face is made at the card's own size, so both take cardSize; the card spans y -195 to
    // 275, enclosing the texts and both buttons.
    AddImage(scene, screen.frame, "Card", CardFace(cardSize), kCard, {0.0f, 40.0f}, cardSize)->SetPreserveAspect(false);
    AddText(scene, screen.frame, "Title", "ONE MORE CHANCE?", {36, kInk, true}, {0.0f, 200.0f}, {440.0f, 60.0f});
    AddText(scene, screen.frame, "Subtitle", "Watch a short video to keep playing", {22, kMutedInk}, {0.0f, 145.0f},
            {440.0f, 34.0f});
    auto* oneMoreChance = screen.root->AddComponent<OneMoreChanceGUI>();
    // Left empty because the controller writes the whole seconds left on every update, starting
    // from its declineAfterSeconds.
    oneMoreChance->countdownText =
        AddText(scene, screen.frame, "CountdownText", "", {40, kYellow, true}, {0.0f, 95.0f}, {120.0f, 50.0f});
    AddButton(scene, screen.frame, "OneMoreChanceButton", ButtonShape::Wide, {0.0f, 0.0f}, {360.0f, 110.0f},
              {kGreen, art.video, "CONTINUE", kNavy, 40})
        ->AddClickHandler(Calls(oneMoreChance, &OneMoreChanceGUI::OnOneMoreChanceButtonClick));
    // Leads to the same handler that runs when the countdown reaches zero, so declining and not
    // answering end the run alike.
    AddButton(scene, screen.frame, "GameOverButton", ButtonShape::Wide, {0.0f, -120.0f}, {300.0f, 84.0f},
              {kMutedButton, art.close, "NO THANKS", kInk, 26})
        ->AddClickHandler(Calls(oneMoreChance, &OneMoreChanceGUI::OnGameOverButtonClick));
    // The offer stands over a frozen field (time scale 0): it animates on real time.
    motion::AnimateScreen(screen.root, true);
    motion::PopInChildren(screen.frame, {.stagger = 0.05f});
    // The name must match the continue button created above.
    motion::AddBreathing(screen.frame->FindChild("OneMoreChanceButton"));
    built.oneMoreChance = oneMoreChance;
}

}  // namespace vellix
