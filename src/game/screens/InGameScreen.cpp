/*
 * Builds the in-play screen: InGameGUI is added first, then receives its two labels and the clicks
 * of the tutorial and pause buttons. The pop-in is applied to the frame once those parts exist,
 * and the behaviour is handed back through built.
 */
#include "game/screens/InGameScreen.h"

#include "game/feedback/PointEffectScene.h"
#include "game/art/ScreenArt.h"
#include "game/kit/BuiltScreens.h"
#include "game/screens/InGameGUI.h"
#include "game/kit/UiKit.h"
#include "game/screens/SavingNotice.h"
#include "game/screens/effects/ScreenMotion.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vellix {

using namespace uikit;
using platform::TextAlignment;
using platform::Vec2;

void InGameScreen::Build(platform::Scene& scene, const ScreenArt& art, BuiltScreens& built) {
    const ScreenParts screen = AddScreen(scene, "InGameGUI", kOrderInGame, 0.0f);
    auto* inGame = screen.root->AddComponent<InGameGUI>();
    // Positions given with this anchor count from the middle of the top edge, so a negative y goes
    // down.
    const Vec2 top{0.5f, 1.0f};
    inGame->scoreText =
        AddText(scene, screen.frame, "ScoreText", "0", {66, kInk, true}, {0.0f, -95.0f}, {200.0f, 80.0f}, top);
    AddImage(scene, screen.frame, "DiamondIcon", art.diamond, kSky, {-24.0f, -150.0f}, {30.0f, 30.0f}, top);
    inGame->specialPointsText = AddText(scene, screen.frame, "SpecialPointsText", "0",
                                        {30, kSky, true, TextAlignment::Left}, {26.0f, -150.0f}, {60.0f, 40.0f}, top);
    // Counted from the top right corner: the 64-wide buttons at -150 and -75 leave a gap of 11
    // between them.
    const Vec2 topRight{1.0f, 1.0f};
    AddButton(scene, screen.frame, "TutorialButton", ButtonShape::Round, {-150.0f, -100.0f}, {64.0f, 64.0f},
              {kMutedButton.WithAlpha(0.85f), art.help, "", kSky}, topRight)
        ->AddClickHandler(Calls(inGame, &InGameGUI::OnTutorialButtonClick));
    AddButton(scene, screen.frame, "PauseButton", ButtonShape::Round, {-75.0f, -100.0f}, {64.0f, 64.0f},
              {kMutedButton.WithAlpha(0.85f), art.pause, "", kInk}, topRight)
        ->AddClickHandler(Calls(inGame, &InGameGUI::OnPauseButtonClick));
    motion::AnimateScreen(screen.root);
    motion::PopInChildren(screen.frame, {.stagger = 0.05f});
    // Built after the pop-in: the rising points texts animate by themselves.
    PointEffectScene::Build(scene, screen.frame);
    // Also added after the pop-in, so it is not among the children present when that is set up.
    SavingNotice::Build(scene, screen.frame);
    built.inGame = inGame;
}

}  // namespace vellix
