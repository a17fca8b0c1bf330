/*
 * Assembles the menu's objects and wires them to MainMenuGUI, which runs the menu from then on.
 * Build creates the labels and buttons, binds them to that controller, adds motion and
 * decorations, and only then activates the root. The order matters: the controller takes its
 * captions and hides unusable buttons at creation, and the decorations find their targets by name
 * among objects already made.
 */
#include "game/screens/MainMenuScreen.h"

#include <string>

#include "game/art/GameSprites.h"
#include "game/art/ScreenArt.h"
#include "game/kit/BuiltScreens.h"
#include "game/screens/ButtonRow.h"
#include "game/screens/MainMenuGUI.h"
#include "game/screens/MenuDecorations.h"
#include "game/screens/SettingsScreen.h"
#include "game/kit/UiKit.h"
#include "game/screens/effects/ScreenMotion.h"
#include "game/services/FBLikeToUnlock.h"
#include "platform/render/SpriteFactory.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vellix {

using namespace uikit;
using platform::Rgba;
using platform::Scene;
using platform::SceneObject;

namespace {

// Makes one object per letter so that each has its own colour. The name, "Title" plus the letter,
// is six characters long, the pattern MenuDecorations matches when it sets the colours cycling;
// another naming would leave the letters still. Both Ls are named TitleL, so a lookup by name
// cannot tell them apart.
void AddTitleLetters(Scene& scene, SceneObject* frame) {
    const std::string title = "VELLIX";
    constexpr float kAdvance = 72.0f;
    // Centres the word on x 0: six letters 72 apart run from -72 * 5 / 2 = -180 to 180.
    const float firstX = -kAdvance * (static_cast<float>(title.size()) - 1.0f) * 0.5f;
    for (std::size_t i = 0; i < title.size(); ++i) {
        const Rgba colour = FieldLayout::kLevelColours[i % FieldLayout::kLevelColours.size()];
        AddText(scene, frame, std::string("Title") + title[i], std::string(1, title[i]), {104, colour, true},
                {firstX + kAdvance * static_cast<float>(i), 300.0f}, {kAdvance + 20.0f, 130.0f});
    }
}

/// The like button: opens the game's page, and ads are off for an hour.
void AddLikeButton(Scene& scene, SceneObject* frame) {
    AddButton(scene, frame, "LikeButton", ButtonShape::Round, {200.0f, 410.0f}, {90.0f, 90.0f},
              {kSky, GameSprites::Icon(IconKind::Like), ""})
        ->AddClickHandler([] {
            // Looked up at the click, not at build time; without the service the click does
            // nothing.
            if (FBLikeToUnlock* like = FBLikeToUnlock::instance.Get()) like->LikePage();
        });
}

}  // namespace

void MainMenuScreen::Build(Scene& scene, const ScreenArt& art, BuiltScreens& built) {
    const ScreenParts screen = AddScreen(scene, "MainMenuGUI", kOrderMenu, 0.72f);
    AddTitleLetters(scene, screen.frame);
    AddText(scene, screen.frame, "Tagline", "bounce them home", {28, kMutedInk}, {0.0f, 215.0f}, {480.0f, 40.0f});
    auto* card = AddImage(scene, screen.frame, "ScoreCard", CardFace({380.0f, 210.0f}), kCard.WithAlpha(0.92f),
                          {0.0f, 50.0f}, {380.0f, 210.0f});
    card->SetPreserveAspect(false);
    // Sits on the root because its handlers hide the whole screen by deactivating their owner.
    auto* menu = screen.root->AddComponent<MainMenuGUI>();
    // The trailing space belongs to the caption: the number is appended directly, so a best of 12
    // reads "BEST 12".
    menu->highscoreText =
        AddText(scene, screen.frame, "HighScoreText", "BEST ", {48, kYellow, true}, {0.0f, 85.0f}, {360.0f, 70.0f});
    menu->gamesPlayedText = AddText(scene, screen.frame, "GamesPlayedText", "GAMES PLAYED ", {26, kMutedInk, true},
                                    {0.0f, 10.0f}, {360.0f, 40.0f});

    AddButton(scene, screen.frame, "PlayButton", ButtonShape::Wide, {0.0f, -150.0f}, {330.0f, 110.0f},
              {kGreen, art.play, "PLAY", kNavy, 46})
        ->AddClickHandler(Calls(menu, &MainMenuGUI::OnPlayButtonClick));
    built.shopButton = AddButton(scene, screen.frame, "ShopButton", ButtonShape::Square, {-85.0f, -305.0f},
                                 {140.0f, 140.0f}, {kGold, art.shop, "SHOP", kNavy, 24});
    built.shopButton->AddClickHandler(Calls(menu, &MainMenuGUI::OnShopButtonClick));
    menu->rateButton = AddButton(scene, screen.frame, "RateButton", ButtonShape::Square, {85.0f, -305.0f},
                                 {140.0f, 140.0f}, {kPink, art.rate, "RATE", kNavy, 24});
    menu->rateButton->AddClickHandler(Calls(menu, &MainMenuGUI::OnRateButtonClick));
    menu->quitButton = AddButton(scene, screen.frame, "QuitButton", ButtonShape::Square, {0.0f, -305.0f},
                                 {140.0f, 140.0f}, {kMutedButton, art.close, "QUIT", kInk, 24});
    menu->quitButton->AddClickHandler(Calls(menu, &MainMenuGUI::OnQuitButtonClick));
    // The quit button's position at x 0 overlaps both neighbours, which are 140 wide at -85 and
    // 85, so the row has to place whichever buttons are shown. Its spacing of 170 equals the gap
    // between those two.
    auto* row = screen.frame->AddComponent<ButtonRow>();
    row->spacing = 170.0f;
    row->buttons = {&built.shopButton->Owner(), &menu->rateButton->Owner(), &menu->quitButton->Owner()};
    AddText(scene, screen.frame, "Hint", "Drag the bar to keep the balls in play", {20, kMutedInk}, {0.0f, -430.0f},
            {500.0f, 30.0f});
    AddLikeButton(scene, screen.frame);
    SettingsScreen::AddOpenButton(scene, screen.frame, {-200.0f, 410.0f}, 90.0f);
    motion::AnimateScreen(screen.root);
    // Quick enough that the play button has settled within half a second of the menu showing.
    motion::PopInChildren(screen.frame, {.stagger = 0.02f, .velocity = 8.0f});
    // Found by the name given above; renaming the button must be matched here and in
    // MenuDecorations.
    motion::AddBreathing(screen.frame->FindChild("PlayButton"));
    MenuDecorations::Attach(scene, screen);
    // The one screen shown at load; its captions are taken now, from the labels bound above.
    screen.root->SetActive(true);
    built.mainMenu = menu;
}

}  // namespace vellix
