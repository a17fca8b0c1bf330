/*
 * Lays out the how-to-play screen and wires it to a TutorialGUI on the screen's root. Build adds
 * one row per entry of a step table, composes the first two rows' pictures from several images,
 * then adds the closing line and three buttons whose clicks go to the TutorialGUI. The animations
 * are attached last, once the frame has its children, and the component is handed out through
 * built.tutorial.
 */
#include "game/screens/TutorialScreen.h"

#include <string>

#include "game/art/ScreenArt.h"
#include "game/kit/BuiltScreens.h"
#include "game/screens/TutorialGUI.h"
#include "game/kit/UiKit.h"
#include "game/screens/effects/ScreenMotion.h"
#include "platform/render/SpriteFactory.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vellix {

using namespace uikit;
using platform::Rgba;
using platform::Scene;
using platform::SceneObject;
using platform::SpriteRef;
using platform::TextAlignment;

namespace {

constexpr float kPlate = 100.0f;
constexpr float kFirstStepY = 262.0f;
// Larger than kPlate by 11, so the plates of neighbouring rows do not touch.
constexpr float kStepSpacing = 111.0f;

/// One how-to-play step: a picture and two lines.
struct TutorialStep {
    // Prefix of the row's object names: "Zone" gives "ZonePlate", "ZonePicture", "ZoneHeadline"
    // and "ZoneDetail".
    const char* name;
    // Null leaves the plate empty for a picture composed separately; tint then goes unused.
    SpriteRef picture;
    Rgba tint;
    const char* headline;
    const char* detail;
};

void AddTutorialStep(Scene& scene, SceneObject* frame, const TutorialStep& step, float y) {
    auto* plate = AddImage(scene, frame, std::string(step.name) + "Plate", platform::SpriteFactory::Circle(kPlate),
                           kCard, {-185.0f, y}, {kPlate, kPlate});
    plate->SetPreserveAspect(false);
    if (step.picture) {
        AddImage(scene, frame, std::string(step.name) + "Picture", step.picture, step.tint, {-185.0f, y},
                 {76.0f, 76.0f});
    }
    AddText(scene, frame, std::string(step.name) + "Headline", step.headline, {26, kInk, true, TextAlignment::Left},
            {50.0f, y + 20.0f}, {350.0f, 40.0f});
    AddText(scene, frame, std::string(step.name) + "Detail", step.detail, {21, kMutedInk, false, TextAlignment::Left},
            {50.0f, y - 20.0f}, {350.0f, 34.0f});
}

/// The first picture: the bar with a ball bouncing off it.
void AddBarPicture(Scene& scene, SceneObject* frame, const ScreenArt& art, float y) {
    AddImage(scene, frame, "BarPicture", art.bar, kInk, {-185.0f, y - 20.0f}, {76.0f, 14.0f})->SetPreserveAspect(false);
    AddImage(scene, frame, "BarBallPicture", art.ball, kSky, {-185.0f, y + 12.0f}, {30.0f, 30.0f});
}

/// The aiming picture: a ball met by the bar's right end, thrown off up and to the right.
void AddAimPicture(Scene& scene, SceneObject* frame, const ScreenArt& art, float y) {
    // The bar is 60 wide around x = -200, so its right end lies at -170, under the ball, which
    // spans -191 to -165.
    AddImage(scene, frame, "AimBarPicture", art.bar, kInk, {-200.0f, y - 20.0f}, {60.0f, 14.0f})
        ->SetPreserveAspect(false);
    AddImage(scene, frame, "AimBallPicture", art.ball, kOrange, {-178.0f, y + 2.0f}, {26.0f, 26.0f});
    // The play mark points right; turned a quarter back it points up and to the right.
    AddImage(scene, frame, "AimArrowPicture", art.play, kYellow, {-152.0f, y + 28.0f}, {30.0f, 30.0f})
        ->Owner()
        .SetRotation(45.0f);
}

}  // namespace

void TutorialScreen::Build(Scene& scene, const ScreenArt& art, BuiltScreens& built) {
    const ScreenParts screen = AddScreen(scene, "TutorialGUI", kOrderTutorial, 0.94f);
    AddText(scene, screen.frame, "Title", "HOW TO PLAY", {50, kInk, true}, {0.0f, 370.0f}, {500.0f, 70.0f});
    const TutorialStep steps[] = {
        {"Bar", nullptr, kInk, "Drag the bar", "Bounce every ball back up"},
        {"Aim", nullptr, kInk, "Aim with the bar", "Where it meets a ball aims it"},
        {"Zone", art.ball, kGreen, "Aim for the green zone", "A ball there scores its level"},
        {"PowerUp", art.powerUp, Rgba::White(), "Fly through power-ups", "Bigger, stronger, more balls"},
        {"Diamond", art.diamond, kSky, "Collect diamonds", "Spend them on new ball skins"},
    };
    // The five rows land at y = 262, 151, 40, -71 and -182, which leaves room for the closing line
    // at -262.
    float y = kFirstStepY;
    for (const TutorialStep& step : steps) {
        AddTutorialStep(scene, screen.frame, step, y);
        y -= kStepSpacing;
    }
    // These fill the plates of the two rows with a null picture, so their heights must follow the
    // table's order: 262 for "Bar", 151 for "Aim". Moving either row means changing its height
    // here too.
    AddBarPicture(scene, screen.frame, art, kFirstStepY);
    AddAimPicture(scene, screen.frame, art, kFirstStepY - kStepSpacing);
    AddText(scene, screen.frame, "Ending", "The run ends when no ball is left", {22, kPink, true}, {0.0f, -262.0f},
            {480.0f, 34.0f});
    // Sits on the root because TutorialGUI shows and hides its own object, and is created before
    // the buttons because their click handlers bind to it.
    auto* tutorial = screen.root->AddComponent<TutorialGUI>();
    AddButton(scene, screen.frame, "HomeButton", ButtonShape::Round, {-190.0f, -340.0f}, {90.0f, 90.0f},
              {kLavender, art.home, ""})
        ->AddClickHandler(Calls(tutorial, &TutorialGUI::onHomeButtonClick));
    AddButton(scene, screen.frame, "CloseButton", ButtonShape::Wide, {0.0f, -340.0f}, {240.0f, 90.0f},
              {kGreen, art.close, "GOT IT", kNavy, 34})
        ->AddClickHandler(Calls(tutorial, &TutorialGUI::OnCloseButtonClick));
    // TutorialGUI dereferences soundButton each time it is enabled, so the button and both sprites
    // must be set before the screen opens.
    tutorial->soundButton = AddSoundButton(scene, screen.frame, art, {190.0f, -340.0f}, 90.0f);
    tutorial->soundButton->AddClickHandler(Calls(tutorial, &TutorialGUI::OnSoundButtonClick));
    tutorial->soundEnabledImage = art.soundOnButton;
    tutorial->soundDisabledImage = art.soundOffButton;
    // Shown over a frozen game: its animations run on unscaled time.
    motion::AnimateScreen(screen.root, true);
    motion::PopInChildren(screen.frame, {.stagger = 0.02f});
    // Found by the name given to AddButton above; renaming the button means changing both.
    motion::AddBreathing(screen.frame->FindChild("CloseButton"));
    built.tutorial = tutorial;
}

}  // namespace vellix
