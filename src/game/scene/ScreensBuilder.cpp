#include "game/scene/ScreensBuilder.h"

#include <functional>
#include <string>

#include "game/feedback/BackgroundMusic.h"
#include "game/feedback/PointEffectScene.h"
#include "game/feedback/SoundLibrary.h"
#include "game/feedback/SoundsManager.h"
#include "game/scene/FieldLayout.h"
#include "game/scene/ScreenArt.h"
#include "game/screens/GUIManager.h"
#include "game/screens/GameOverGUI.h"
#include "game/screens/InGameGUI.h"
#include "game/screens/MainMenuGUI.h"
#include "game/screens/OneMoreChanceGUI.h"
#include "game/screens/PauseGUI.h"
#include "game/screens/ShopScreen.h"
#include "game/screens/TutorialGUI.h"
#include "game/services/RewardedVideoAds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/render/SpriteFactory.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vellix {

using platform::Button;
using platform::Rgba;
using platform::Scene;
using platform::SceneObject;
using platform::SpriteRef;
using platform::TextAlignment;
using platform::Vec2;

namespace {

// --- Palette: the field's deep navy, with the accents of the ball colours -----------------------

constexpr Rgba kNight = Rgba::FromHex(0x0b0f2a);
constexpr Rgba kNavy = Rgba::FromHex(0x0d1230);
constexpr Rgba kCard = Rgba::FromHex(0x1b2456);
constexpr Rgba kMutedButton = Rgba::FromHex(0x2b3670);
constexpr Rgba kInk = Rgba::FromHex(0xf5f7ff);
constexpr Rgba kMutedInk = Rgba::FromHex(0x9fb0e8);
constexpr Rgba kSky = FieldLayout::kLevelColours[0];
constexpr Rgba kYellow = FieldLayout::kLevelColours[1];
constexpr Rgba kOrange = FieldLayout::kLevelColours[2];
constexpr Rgba kPink = FieldLayout::kLevelColours[3];
constexpr Rgba kLavender = FieldLayout::kLevelColours[4];
constexpr Rgba kGreen = FieldLayout::kLevelColours[5];
constexpr Rgba kDeepBlue = FieldLayout::kLevelColours[8];
constexpr Rgba kGold = FieldLayout::kLevelColours[9];

// Drawing order of the screens: overlays above the screens they open over.
constexpr int kOrderMenu = 10;
constexpr int kOrderInGame = 10;
constexpr int kOrderGameOver = 20;
constexpr int kOrderOneMoreChance = 30;
constexpr int kOrderTutorial = 40;
constexpr int kOrderPause = 50;

/// The layout of every screen is made on the 540x960 reference frame, centred on the canvas.
constexpr Vec2 kFrameSize{540.0f, 960.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};

// --- Elements -----------------------------------------------------------------------------------

SceneObject* AddElement(Scene& scene, SceneObject* parent, const std::string& name, Vec2 position, Vec2 size,
                        Vec2 anchor = kCentre) {
    SceneObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->SetAnchor(anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

/// An element over its parent's whole rectangle.
SceneObject* AddStretched(Scene& scene, SceneObject* parent, const std::string& name) {
    SceneObject* object = AddElement(scene, parent, name, {}, {});
    object->GetComponent<platform::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    return object;
}

platform::Image* AddImage(Scene& scene, SceneObject* parent, const std::string& name, const SpriteRef& sprite,
                          Rgba colour, Vec2 position, Vec2 size, Vec2 anchor = kCentre) {
    auto* image = AddElement(scene, parent, name, position, size, anchor)->AddComponent<platform::Image>(sprite);
    image->SetColor(colour);
    image->SetRaycastTarget(false);  // pictures never shield what lies beneath
    image->SetPreserveAspect(true);
    return image;
}

struct TextStyle {
    int fontSize = 28;
    Rgba colour = kInk;
    bool bold = false;
    TextAlignment alignment = TextAlignment::Center;
};

platform::Text* AddText(Scene& scene, SceneObject* parent, const std::string& name, const std::string& text,
                        const TextStyle& style, Vec2 position, Vec2 size, Vec2 anchor = kCentre) {
    auto* label = AddElement(scene, parent, name, position, size, anchor)->AddComponent<platform::Text>(text);
    label->SetFontSize(style.fontSize);
    label->SetColor(style.colour);
    label->SetBold(style.bold);
    label->SetAlignment(style.alignment);
    return label;
}

/// A screen: a canvas of its own, with a dim backdrop that shields what it covers (none for the
/// in-play screen, under which the bar is dragged) and a content frame of the reference size. It
/// starts hidden, so that its behaviour is created only once its labels are bound.
struct ScreenParts {
    SceneObject* root;
    SceneObject* frame;
};

ScreenParts AddScreen(Scene& scene, const std::string& name, int order, float backdropAlpha) {
    SceneObject* root = scene.CreateInactiveObject(name);
    root->AddComponent<platform::Canvas>()->SetSortingOrder(order);
    if (backdropAlpha > 0.0f) {
        auto* backdrop = AddStretched(scene, root, "Backdrop")->AddComponent<platform::Image>();
        backdrop->SetColor(kNight.WithAlpha(backdropAlpha));
    }
    return {root, AddElement(scene, root, "Frame", {}, kFrameSize)};
}

// --- Buttons ------------------------------------------------------------------------------------

/// How a button is drawn: its colour, an icon and a label (either may be empty), and, for a
/// picture that is the whole button, the face itself.
struct ButtonLook {
    Rgba colour;
    SpriteRef icon;
    std::string label;
    Rgba ink = kNavy;
    int fontSize = 36;
    SpriteRef face = nullptr;
};

enum class ButtonShape { Wide, Square, Round };

/// A white face drawn at the size it is shown at, so that its corners stay round.
SpriteRef FaceFor(ButtonShape shape, Vec2 size) {
    switch (shape) {
        case ButtonShape::Round: return platform::SpriteFactory::Circle(size.x);
        case ButtonShape::Square: return platform::SpriteFactory::RoundedRect(size.x, size.y, size.y * 0.24f);
        case ButtonShape::Wide: break;
    }
    return platform::SpriteFactory::RoundedRect(size.x, size.y, size.y * 0.32f);
}

SpriteRef CardFace(Vec2 size) { return platform::SpriteFactory::RoundedRect(size.x, size.y, 28.0f); }

/// The icon and label inside a button: side by side on a wide one, stacked on a square one.
void AddButtonContent(Scene& scene, SceneObject* button, const ButtonLook& look, ButtonShape shape, Vec2 size) {
    const TextStyle labelStyle{look.fontSize, look.ink, true};
    if (shape == ButtonShape::Round) {
        if (look.icon) AddImage(scene, button, "Icon", look.icon, look.ink, {}, size * 0.5f);
        return;
    }
    if (shape == ButtonShape::Square) {
        if (look.icon) AddImage(scene, button, "Icon", look.icon, look.ink, {0.0f, size.y * 0.12f}, size * 0.48f);
        AddText(scene, button, "Label", look.label, labelStyle, {0.0f, -size.y * 0.3f}, {size.x, size.y * 0.3f});
        return;
    }
    const float iconSize = size.y * 0.5f;
    const float iconX = look.label.empty() ? 0.0f : -size.x * 0.5f + size.y * 0.55f;
    if (look.icon) AddImage(scene, button, "Icon", look.icon, look.ink, {iconX, 0.0f}, {iconSize, iconSize});
    const float labelShift = look.icon ? size.y * 0.3f : 0.0f;
    AddText(scene, button, "Label", look.label, labelStyle, {labelShift, 0.0f}, {size.x - 2.0f * labelShift, size.y});
}

/// A button named after itself; its face is the image on its own object.
Button* AddButton(Scene& scene, SceneObject* parent, const std::string& name, ButtonShape shape, Vec2 position,
                  Vec2 size, const ButtonLook& look, Vec2 anchor = kCentre) {
    SceneObject* object = AddElement(scene, parent, name, position, size, anchor);
    auto* face = object->AddComponent<platform::Image>(look.face ? look.face : FaceFor(shape, size));
    face->SetColor(look.colour);
    auto* button = object->AddComponent<Button>();
    AddButtonContent(scene, object, look, shape, size);
    return button;
}

/// A click handler that calls handler on screen while the screen exists.
template <typename Screen>
std::function<void()> Calls(Screen* screen, void (Screen::*handler)()) {
    return [target = platform::Ref<Screen>(screen), handler] {
        if (Screen* live = target.Get()) (live->*handler)();
    };
}

/// A caption under a round button.
void AddCaption(Scene& scene, SceneObject* parent, const std::string& text, Vec2 position) {
    AddText(scene, parent, text + "Caption", text, {22, kMutedInk, true}, position, {150.0f, 32.0f});
}

// --- The screens --------------------------------------------------------------------------------

void AddTitleLetters(Scene& scene, SceneObject* frame) {
    const std::string title = "VELLIX";
    constexpr float kAdvance = 72.0f;
    const float firstX = -kAdvance * (static_cast<float>(title.size()) - 1.0f) * 0.5f;
    for (std::size_t i = 0; i < title.size(); ++i) {
        const Rgba colour = FieldLayout::kLevelColours[i % FieldLayout::kLevelColours.size()];
        AddText(scene, frame, std::string("Title") + title[i], std::string(1, title[i]), {104, colour, true},
                {firstX + kAdvance * static_cast<float>(i), 300.0f}, {kAdvance + 20.0f, 130.0f});
    }
}

MainMenuGUI* BuildMainMenu(Scene& scene, const ScreenArt& art, BuiltScreens& built) {
    const ScreenParts screen = AddScreen(scene, "MainMenuGUI", kOrderMenu, 0.72f);
    AddTitleLetters(scene, screen.frame);
    AddText(scene, screen.frame, "Tagline", "bounce them home", {28, kMutedInk}, {0.0f, 215.0f}, {480.0f, 40.0f});
    auto* card = AddImage(scene, screen.frame, "ScoreCard", CardFace({380.0f, 210.0f}), kCard.WithAlpha(0.92f),
                          {0.0f, 50.0f}, {380.0f, 210.0f});
    card->SetPreserveAspect(false);
    auto* menu = screen.root->AddComponent<MainMenuGUI>();
    menu->highscoreText = AddText(scene, screen.frame, "HighScoreText", "BEST ", {48, kYellow, true}, {0.0f, 85.0f},
                                  {360.0f, 70.0f});
    menu->gamesPlayedText = AddText(scene, screen.frame, "GamesPlayedText", "GAMES PLAYED ", {26, kMutedInk, true},
                                    {0.0f, 10.0f}, {360.0f, 40.0f});

    AddButton(scene, screen.frame, "PlayButton", ButtonShape::Wide, {0.0f, -150.0f}, {330.0f, 110.0f},
              {kGreen, art.play, "PLAY", kNavy, 46})
        ->AddClickHandler(Calls(menu, &MainMenuGUI::OnPlayButtonClick));
    built.shopButton = AddButton(scene, screen.frame, "ShopButton", ButtonShape::Square, {-85.0f, -305.0f},
                                 {140.0f, 140.0f}, {kGold, art.shop, "SHOP", kNavy, 24});
    built.shopButton->AddClickHandler(Calls(menu, &MainMenuGUI::OnShopButtonClick));
    AddButton(scene, screen.frame, "RateButton", ButtonShape::Square, {85.0f, -305.0f}, {140.0f, 140.0f},
              {kPink, art.rate, "RATE", kNavy, 24})
        ->AddClickHandler(Calls(menu, &MainMenuGUI::OnRateButtonClick));
    AddText(scene, screen.frame, "Hint", "Drag the bar to keep the balls in play", {20, kMutedInk},
            {0.0f, -430.0f}, {500.0f, 30.0f});
    // The one screen shown at load; its captions are taken now, from the labels bound above.
    screen.root->SetActive(true);
    return menu;
}

InGameGUI* BuildInGame(Scene& scene, const ScreenArt& art) {
    const ScreenParts screen = AddScreen(scene, "InGameGUI", kOrderInGame, 0.0f);
    auto* inGame = screen.root->AddComponent<InGameGUI>();
    const Vec2 top{0.5f, 1.0f};
    inGame->scoreText = AddText(scene, screen.frame, "ScoreText", "0", {66, kInk, true}, {0.0f, -95.0f},
                                {200.0f, 80.0f}, top);
    AddImage(scene, screen.frame, "DiamondIcon", art.diamond, kSky, {-24.0f, -150.0f}, {30.0f, 30.0f}, top);
    inGame->specialPointsText = AddText(scene, screen.frame, "SpecialPointsText", "0",
                                        {30, kSky, true, TextAlignment::Left}, {26.0f, -150.0f}, {60.0f, 40.0f}, top);
    const Vec2 topRight{1.0f, 1.0f};
    AddButton(scene, screen.frame, "TutorialButton", ButtonShape::Round, {-150.0f, -100.0f}, {64.0f, 64.0f},
              {kMutedButton.WithAlpha(0.85f), art.help, "", kSky}, topRight)
        ->AddClickHandler(Calls(inGame, &InGameGUI::OnTutorialButtonClick));
    AddButton(scene, screen.frame, "PauseButton", ButtonShape::Round, {-75.0f, -100.0f}, {64.0f, 64.0f},
              {kMutedButton.WithAlpha(0.85f), art.pause, "", kInk}, topRight)
        ->AddClickHandler(Calls(inGame, &InGameGUI::OnPauseButtonClick));
    PointEffectScene::Build(scene, screen.frame);
    return inGame;
}

/// The sound toggle of the pause and tutorial screens: its whole picture is its state.
Button* AddSoundButton(Scene& scene, SceneObject* parent, const ScreenArt& art, Vec2 position, float size) {
    return AddButton(scene, parent, "SoundButton", ButtonShape::Round, position, {size, size},
                     {Rgba::White(), nullptr, "", kNavy, 36, art.soundOnButton});
}

PauseGUI* BuildPause(Scene& scene, const ScreenArt& art) {
    const ScreenParts screen = AddScreen(scene, "PauseGUI", kOrderPause, 0.78f);
    auto* card = AddImage(scene, screen.frame, "Card", CardFace({420.0f, 400.0f}), kCard, {0.0f, 10.0f}, {420.0f, 400.0f});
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
    pause->soundButton = AddSoundButton(scene, screen.frame, art, {135.0f, 0.0f}, 110.0f);
    pause->soundButton->AddClickHandler(Calls(pause, &PauseGUI::OnSoundButtonClick));
    pause->soundEnabledImage = art.soundOnButton;
    pause->soundDisabledImage = art.soundOffButton;
    AddCaption(scene, screen.frame, "SOUND", {135.0f, -80.0f});
    AddText(scene, screen.frame, "Hint", "Esc to resume", {20, kMutedInk}, {0.0f, -140.0f}, {400.0f, 30.0f});
    return pause;
}

/// One how-to-play step: a picture and two lines.
struct TutorialStep {
    const char* name;
    SpriteRef picture;
    Rgba tint;
    const char* headline;
    const char* detail;
};

void AddTutorialStep(Scene& scene, SceneObject* frame, const TutorialStep& step, float y) {
    auto* plate = AddImage(scene, frame, std::string(step.name) + "Plate", platform::SpriteFactory::Circle(110.0f), kCard,
                           {-185.0f, y}, {110.0f, 110.0f});
    plate->SetPreserveAspect(false);
    if (step.picture) {
        AddImage(scene, frame, std::string(step.name) + "Picture", step.picture, step.tint, {-185.0f, y}, {84.0f, 84.0f});
    }
    AddText(scene, frame, std::string(step.name) + "Headline", step.headline, {26, kInk, true, TextAlignment::Left},
            {50.0f, y + 20.0f}, {350.0f, 40.0f});
    AddText(scene, frame, std::string(step.name) + "Detail", step.detail, {21, kMutedInk, false, TextAlignment::Left},
            {50.0f, y - 20.0f}, {350.0f, 34.0f});
}

/// The first picture: the bar with a ball bouncing off it.
void AddBarPicture(Scene& scene, SceneObject* frame, const ScreenArt& art, float y) {
    AddImage(scene, frame, "BarPicture", art.bar, kInk, {-185.0f, y - 22.0f}, {84.0f, 16.0f})->SetPreserveAspect(false);
    AddImage(scene, frame, "BarBallPicture", art.ball, kSky, {-185.0f, y + 14.0f}, {34.0f, 34.0f});
}

TutorialGUI* BuildTutorial(Scene& scene, const ScreenArt& art) {
    const ScreenParts screen = AddScreen(scene, "TutorialGUI", kOrderTutorial, 0.94f);
    AddText(scene, screen.frame, "Title", "HOW TO PLAY", {50, kInk, true}, {0.0f, 370.0f}, {500.0f, 70.0f});
    const TutorialStep steps[] = {
        {"Bar", nullptr, kInk, "Drag the bar", "Bounce every ball back up"},
        {"Zone", art.ball, kGreen, "Aim for the green zone", "A ball there scores its level"},
        {"PowerUp", art.powerUp, Rgba::White(), "Fly through power-ups", "Bigger, stronger, more balls"},
        {"Diamond", art.diamond, kSky, "Collect diamonds", "Spend them on new ball skins"},
    };
    float y = 250.0f;
    for (const TutorialStep& step : steps) {
        AddTutorialStep(scene, screen.frame, step, y);
        y -= 130.0f;
    }
    AddBarPicture(scene, screen.frame, art, 250.0f);
    AddText(scene, screen.frame, "Ending", "The run ends when no ball is left", {22, kPink, true}, {0.0f, -240.0f},
            {480.0f, 34.0f});
    auto* tutorial = screen.root->AddComponent<TutorialGUI>();
    AddButton(scene, screen.frame, "HomeButton", ButtonShape::Round, {-190.0f, -340.0f}, {90.0f, 90.0f},
              {kLavender, art.home, ""})
        ->AddClickHandler(Calls(tutorial, &TutorialGUI::onHomeButtonClick));
    AddButton(scene, screen.frame, "CloseButton", ButtonShape::Wide, {0.0f, -340.0f}, {240.0f, 90.0f},
              {kGreen, art.close, "GOT IT", kNavy, 34})
        ->AddClickHandler(Calls(tutorial, &TutorialGUI::OnCloseButtonClick));
    tutorial->soundButton = AddSoundButton(scene, screen.frame, art, {190.0f, -340.0f}, 90.0f);
    tutorial->soundButton->AddClickHandler(Calls(tutorial, &TutorialGUI::OnSoundButtonClick));
    tutorial->soundEnabledImage = art.soundOnButton;
    tutorial->soundDisabledImage = art.soundOffButton;
    return tutorial;
}

/// The get-coins button also starts a rewarded video whose reward this screen grants.
void StartCoinVideo(const platform::Ref<GameOverGUI>& screen) {
    RewardedVideoAds* videos = RewardedVideoAds::instance.Get();
    if (!videos) return;
    videos->ShowRewardedAd([screen](RewardedVideoOutcome outcome) {
        if (GameOverGUI* live = screen.Get()) live->HandleShowResult(outcome);
    });
}

void BuildGameOverButtons(Scene& scene, const ScreenArt& art, SceneObject* frame, GameOverGUI* gameOver,
                          BuiltScreens& built) {
    AddButton(scene, frame, "PlayButton", ButtonShape::Wide, {0.0f, -110.0f}, {330.0f, 110.0f},
              {kGreen, art.play, "PLAY", kNavy, 46})
        ->AddClickHandler(Calls(gameOver, &GameOverGUI::OnPlayButtonClick));
    const Vec2 size{112.0f, 112.0f};
    constexpr float kRowY = -265.0f;
    gameOver->GetCoinButton = AddButton(scene, frame, "GetCoinButton", ButtonShape::Square, {-189.0f, kRowY}, size,
                                        {kOrange, art.video, "FREE", kNavy, 22});
    gameOver->GetCoinButton->AddClickHandler(Calls(gameOver, &GameOverGUI::OnGetCoinButtonClick));
    gameOver->GetCoinButton->AddClickHandler([screen = platform::Ref<GameOverGUI>(gameOver)] { StartCoinVideo(screen); });
    gameOver->coinText = gameOver->GetCoinButton->Owner().FindChild("Label")->GetComponent<platform::Text>();
    built.ballShopButton = AddButton(scene, frame, "BallShopButton", ButtonShape::Square, {-63.0f, kRowY}, size,
                                     {kGold, art.shop, "SKINS", kNavy, 22});
    built.ballShopButton->AddClickHandler(Calls(gameOver, &GameOverGUI::OnBallShopClick));
    AddButton(scene, frame, "LeaderboardButton", ButtonShape::Square, {63.0f, kRowY}, size,
              {kYellow, art.leaderboard, "RANKS", kNavy, 22})
        ->AddClickHandler(Calls(gameOver, &GameOverGUI::OnLeaderboardButtonClick));
    AddButton(scene, frame, "ShareButton", ButtonShape::Square, {189.0f, kRowY}, size,
              {kDeepBlue, art.share, "SHARE", kInk, 22})
        ->AddClickHandler(Calls(gameOver, &GameOverGUI::OnShareButtonClick));
}

GameOverGUI* BuildGameOver(Scene& scene, const ScreenArt& art, BuiltScreens& built) {
    const ScreenParts screen = AddScreen(scene, "GameOverGUI", kOrderGameOver, 0.8f);
    AddText(scene, screen.frame, "Title", "GAME OVER", {64, kPink, true}, {0.0f, 330.0f}, {500.0f, 90.0f});
    auto* card = AddImage(scene, screen.frame, "ScoreCard", CardFace({380.0f, 260.0f}), kCard.WithAlpha(0.92f),
                          {0.0f, 135.0f}, {380.0f, 260.0f});
    card->SetPreserveAspect(false);
    auto* gameOver = screen.root->AddComponent<GameOverGUI>();
    AddText(scene, screen.frame, "ScoreCaption", "SCORE", {26, kMutedInk, true}, {0.0f, 235.0f}, {300.0f, 36.0f});
    gameOver->scoreText = AddText(scene, screen.frame, "ScoreText", "0", {96, kInk, true}, {0.0f, 170.0f},
                                  {360.0f, 110.0f});
    gameOver->highScoreText = AddText(scene, screen.frame, "HighScoreText", "BEST ", {34, kYellow, true},
                                      {0.0f, 85.0f}, {360.0f, 50.0f});
    AddImage(scene, screen.frame, "DiamondIcon", art.diamond, kSky, {-26.0f, 35.0f}, {32.0f, 32.0f});
    gameOver->diamondText = AddText(scene, screen.frame, "DiamondText", "0", {32, kSky, true, TextAlignment::Left},
                                    {30.0f, 35.0f}, {70.0f, 44.0f});
    BuildGameOverButtons(scene, art, screen.frame, gameOver, built);
    return gameOver;
}

OneMoreChanceGUI* BuildOneMoreChance(Scene& scene, const ScreenArt& art) {
    const ScreenParts screen = AddScreen(scene, "OneMoreChanceGUI", kOrderOneMoreChance, 0.9f);
    const Vec2 cardSize{460.0f, 470.0f};
    AddImage(scene, screen.frame, "Card", CardFace(cardSize), kCard, {0.0f, 40.0f}, cardSize)->SetPreserveAspect(false);
    AddText(scene, screen.frame, "Title", "ONE MORE CHANCE?", {36, kInk, true}, {0.0f, 200.0f}, {440.0f, 60.0f});
    AddText(scene, screen.frame, "Subtitle", "Watch a short video to keep playing", {22, kMutedInk}, {0.0f, 145.0f},
            {440.0f, 34.0f});
    auto* oneMoreChance = screen.root->AddComponent<OneMoreChanceGUI>();
    AddButton(scene, screen.frame, "OneMoreChanceButton", ButtonShape::Wide, {0.0f, 0.0f}, {360.0f, 110.0f},
              {kGreen, art.video, "CONTINUE", kNavy, 40})
        ->AddClickHandler(Calls(oneMoreChance, &OneMoreChanceGUI::OnOneMoreChanceButtonClick));
    AddButton(scene, screen.frame, "GameOverButton", ButtonShape::Wide, {0.0f, -120.0f}, {300.0f, 84.0f},
              {kMutedButton, art.close, "NO THANKS", kInk, 26})
        ->AddClickHandler(Calls(oneMoreChance, &OneMoreChanceGUI::OnGameOverButtonClick));
    return oneMoreChance;
}

// --- Sound --------------------------------------------------------------------------------------

SoundsManager* BuildSounds(Scene& scene) {
    SceneObject* object = scene.CreateObject("SoundsManager");
    auto* sounds = object->AddComponent<SoundsManager>();
    // The model source sits on a child of its own: cloning it must not copy the manager.
    auto* base = scene.CreateObject("BaseAudioSource", object)->AddComponent<platform::AudioSource>();
    base->SetVolume(0.9f);
    sounds->baseSource = base;
    sounds->gameSounds = SoundLibrary::Shared().Effects();
    return sounds;
}

BackgroundMusic* BuildMusic(Scene& scene) {
    SceneObject* object = scene.CreateObject("BackgroundMusic");
    auto* source = object->AddComponent<platform::AudioSource>();
    source->SetClip(SoundLibrary::Shared().Music());
    source->SetLoop(true);
    source->SetVolume(0.55f);
    auto* music = object->AddComponent<BackgroundMusic>();
    music->audio = source;
    return music;
}

GUIManager* BuildRouter(Scene& scene, const BuiltScreens& built) {
    auto* router = scene.CreateObject("GUIManager")->AddComponent<GUIManager>();
    router->mainMenuGUI = built.mainMenu;
    router->inGameGUI = built.inGame;
    router->pauseGUI = built.pause;
    router->tutorialGUI = built.tutorial;
    router->gameOverGUI = built.gameOver;
    router->oneMoreChanceGUI = built.oneMoreChance;
    return router;
}

}  // namespace

BuiltScreens BuildScreens(Scene& scene, const ScreenArt& art) {
    BuiltScreens built;
    built.sounds = BuildSounds(scene);
    built.music = BuildMusic(scene);
    // Topmost first: where two open screens share a button name (the pause over the tutorial),
    // finding the button by name finds the one on top.
    built.pause = BuildPause(scene, art);
    built.tutorial = BuildTutorial(scene, art);
    built.oneMoreChance = BuildOneMoreChance(scene, art);
    built.gameOver = BuildGameOver(scene, art, built);
    built.inGame = BuildInGame(scene, art);
    built.mainMenu = BuildMainMenu(scene, art, built);
    built.router = BuildRouter(scene, built);
    SetShopAvailable(built, false);
    BuildShopScreen(scene, art, built);
    return built;
}

void SetShopAvailable(const BuiltScreens& screens, bool available) {
    // Dimmed towards the card colour rather than made see-through: the field must not show through.
    const Rgba face = available ? kGold : platform::Lerp(kGold, kCard, 0.65f);
    for (Button* button : {screens.shopButton, screens.ballShopButton}) {
        button->SetPressable(available);
        button->Owner().GetComponent<platform::Image>()->SetColor(face);
    }
}

}  // namespace vellix
