/*
 * Builds the game-over screen: it makes the card, labels and buttons, and gives GameOverGUI
 * references to the parts it works on. The behaviour is added before the score labels and the
 * buttons, because their references are stored in it and the clicks are bound to it. The pop-in is
 * set up once the buttons exist, and the new-best badge is added after it. The behaviour and the
 * ball-shop button are handed back through built.
 */
#include "game/screens/GameOverScreen.h"

#include "game/art/ScreenArt.h"
#include "game/kit/BuiltScreens.h"
#include "game/screens/ButtonRow.h"
#include "game/screens/GameOverGUI.h"
#include "game/screens/NewBestBadge.h"
#include "game/kit/UiKit.h"
#include "game/screens/effects/ScreenMotion.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vellix {

using namespace uikit;
using platform::Scene;
using platform::SceneObject;
using platform::TextAlignment;
using platform::Vec2;

namespace {

void AddButtons(Scene& scene, const ScreenArt& art, SceneObject* frame, GameOverGUI* gameOver, BuiltScreens& built) {
    AddButton(scene, frame, "PlayButton", ButtonShape::Wide, {0.0f, -110.0f}, {330.0f, 110.0f},
              {kGreen, art.play, "PLAY", kNavy, 46})
        ->AddClickHandler(Calls(gameOver, &GameOverGUI::OnPlayButtonClick));
    // Four buttons 112 wide with centres 126 apart (-189, -63, 63, 189) leave gaps of 14 and keep
    // the row centred on 0.
    const Vec2 size{112.0f, 112.0f};
    constexpr float kRowY = -265.0f;
    gameOver->GetCoinButton = AddButton(scene, frame, "GetCoinButton", ButtonShape::Square, {-189.0f, kRowY}, size,
                                        {kOrange, art.diamond, "+75\u201399", kNavy, 22});
    // Both handlers hang on the same button, so one press is handled by the screen and also starts
    // the video.
    gameOver->GetCoinButton->AddClickHandler(Calls(gameOver, &GameOverGUI::OnGetCoinButtonClick));
    gameOver->GetCoinButton->AddClickHandler(Calls(gameOver, &GameOverGUI::StartCoinVideo));
    // The coin amount is the button's own label. The result of FindChild is used directly, so
    // AddButton has to make a child with exactly this name.
    gameOver->coinText = gameOver->GetCoinButton->Owner().FindChild("Label")->GetComponent<platform::Text>();
    built.ballShopButton = AddButton(scene, frame, "BallShopButton", ButtonShape::Square, {-63.0f, kRowY}, size,
                                     {kGold, art.shop, "SKINS", kNavy, 22});
    built.ballShopButton->AddClickHandler(Calls(gameOver, &GameOverGUI::OnBallShopClick));
    platform::Button* leaderboard = AddButton(scene, frame, "LeaderboardButton", ButtonShape::Square, {63.0f, kRowY},
                                              size, {kYellow, art.leaderboard, "RANKS", kNavy, 22});
    leaderboard->AddClickHandler(Calls(gameOver, &GameOverGUI::OnLeaderboardButtonClick));
    platform::Button* share = AddButton(scene, frame, "ShareButton", ButtonShape::Square, {189.0f, kRowY}, size,
                                        {kDeepBlue, art.share, "SHARE", kInk, 22});
    share->AddClickHandler(Calls(gameOver, &GameOverGUI::OnShareButtonClick));
    // The get-coins button comes and goes with the videos: the row closes up around it.
    auto* row = frame->AddComponent<ButtonRow>();
    // Matches the distance between neighbouring x positions above, such as -63 to 63; change them
    // together.
    row->spacing = 126.0f;
    row->buttons = {&gameOver->GetCoinButton->Owner(), &built.ballShopButton->Owner(), &leaderboard->Owner(),
                    &share->Owner()};
}

/// "NEW BEST" on the corner of the score card, shown by its badge behaviour after a run that beat
/// the best score.
void AddNewBestBadge(Scene& scene, SceneObject* frame) {
    SceneObject* holder = scene.CreateObject("NewBest", frame);
    // The behaviour sits on the holder and is given the label to switch, so hiding the label
    // leaves the behaviour's own object active.
    auto* badge = holder->AddComponent<NewBestBadge>();
    // Between the title and the score card, clear of both.
    platform::Text* label =
        AddText(scene, holder, "NewBestText", "NEW BEST", {30, kGreen, true}, {0.0f, 289.0f}, {200.0f, 40.0f});
    label->Owner().SetRotation(-4.0f);
    label->Owner().SetActive(false);
    badge->badge = &label->Owner();
}

}  // namespace

void GameOverScreen::Build(Scene& scene, const ScreenArt& art, BuiltScreens& built) {
    const ScreenParts screen = AddScreen(scene, "GameOverGUI", kOrderGameOver, 0.8f);
    AddText(scene, screen.frame, "Title", "GAME OVER", {64, kPink, true}, {0.0f, 350.0f}, {500.0f, 90.0f});
    // Centred at 135 and 260 high, the card spans y 5 to 265, which takes in the caption, score,
    // best and diamond lines below.
    auto* card = AddImage(scene, screen.frame, "ScoreCard", CardFace({380.0f, 260.0f}), kCard.WithAlpha(0.92f),
                          {0.0f, 135.0f}, {380.0f, 260.0f});
    card->SetPreserveAspect(false);
    auto* gameOver = screen.root->AddComponent<GameOverGUI>();
    AddText(scene, screen.frame, "ScoreCaption", "SCORE", {26, kMutedInk, true}, {0.0f, 235.0f}, {300.0f, 36.0f});
    gameOver->scoreText =
        AddText(scene, screen.frame, "ScoreText", "0", {96, kInk, true}, {0.0f, 170.0f}, {360.0f, 110.0f});
    // This text is the caption that the high score is appended to, so the trailing space matters:
    // a best of 120 reads "BEST 120".
    gameOver->highScoreText =
        AddText(scene, screen.frame, "HighScoreText", "BEST ", {34, kYellow, true}, {0.0f, 85.0f}, {360.0f, 50.0f});
    AddImage(scene, screen.frame, "DiamondIcon", art.diamond, kSky, {-26.0f, 35.0f}, {32.0f, 32.0f});
    // Left-aligned so that a longer number grows away from the icon: the icon ends at x -10 and
    // this box starts at -5.
    gameOver->diamondText = AddText(scene, screen.frame, "DiamondText", "0", {32, kSky, true, TextAlignment::Left},
                                    {30.0f, 35.0f}, {70.0f, 44.0f});
    AddButtons(scene, art, screen.frame, gameOver, built);
    motion::AnimateScreen(screen.root);
    motion::PopInChildren(screen.frame, {.stagger = 0.035f});
    // Found by name, so AddButtons must have run and must use the same name.
    motion::AddBreathing(screen.frame->FindChild("PlayButton"));
    AddNewBestBadge(scene, screen.frame);
    built.gameOver = gameOver;
}

}  // namespace vellix
