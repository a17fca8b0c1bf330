/*
 * Feeds queued pointer events through an engine with input and UI modules and checks which of them
 * become button clicks. The fixture builds a canvas with one button whose handler counts clicks; a
 * test queues events, runs frames to have them processed, then reads the counter and the UI's
 * state. The parameterised test changes the button or its surroundings before the first press,
 * while the others look at press ownership frame by frame, at handler order and failure, and at a
 * scaled screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"

namespace platform {
namespace {

/// What is done to the button (or around it) before the pointer goes down.
enum class Arrangement { None, NotPressable, CanvasForbids, Disabled, Inactive, CoveredByPanel, LabelOnTop };

// The path needs at least one point, since its first and last are read unconditionally. Points are
// screen pixels.
struct PointerCase {
    const char* name;
    Arrangement arrangement;
    std::vector<Vec2> path;  // down at the first point, moves through the middle, up at the last
    int expectedClicks;
};

// The button covers screen x 170..370, y 430..530 (540×960 screen, canvas units = pixels).
constexpr Vec2 kInside{270, 480};
// Five pixels in from the button's x 370 and y 430 sides, so a release far from the press point
// but still on the button counts as a click.
constexpr Vec2 kInsideEdge{365, 435};
constexpr Vec2 kOutside{100, 100};

class ButtonRoutingTest : public ::testing::TestWithParam<PointerCase> {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    ButtonRoutingTest() {
        engine.AddModule(std::make_unique<InputModule>());
        engine.AddModule(std::make_unique<UiModule>());
        Scene& scene = engine.ActiveScene();
        canvas = scene.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        buttonObject = scene.CreateObject("button", canvas);
        // No anchors are set, so the button sits at the canvas centre: 270 ± 100 and 480 ± 50 give
        // the ranges noted above.
        buttonObject->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
        buttonObject->AddComponent<Image>();
        button = buttonObject->AddComponent<Button>();
        button->AddClickHandler([this] { ++clicks; });
    }

    // Called before the first frame, so the change already holds when the press is routed.
    void Apply(Arrangement arrangement) {
        Scene& scene = engine.ActiveScene();
        switch (arrangement) {
            case Arrangement::None: break;
            case Arrangement::NotPressable: button->SetPressable(false); break;
            case Arrangement::CanvasForbids: button->SetCanvasAllows(false); break;
            case Arrangement::Disabled: button->SetEnabled(false); break;
            case Arrangement::Inactive: buttonObject->SetActive(false); break;
            case Arrangement::CoveredByPanel: {
                // Created after the button under the same canvas, the panel is drawn over it, and
                // its image takes the press: no click is expected.
                SceneObject* panel = scene.CreateObject("panel", canvas);
                panel->AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
                panel->AddComponent<Image>();
                break;
            }
            case Arrangement::LabelOnTop: {
                SceneObject* label = scene.CreateObject("label", canvas);
                // At 300×300 the label covers the whole 200×100 button, yet text does not take the
                // press, so the button below still clicks.
                label->AddComponent<RectTransform>()->SetSizeDelta({300, 300});
                label->AddComponent<Text>("caption");
                break;
            }
        }
    }

    void Frame() { engine.RunFrame(engine.FixedFrameStep()); }

    Engine engine;
    SceneObject* canvas = nullptr;
    SceneObject* buttonObject = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_P(ButtonRoutingTest, ClicksOnlyWhenPressAndReleaseLandOnAPressableButton) {
    const PointerCase& c = GetParam();
    Apply(c.arrangement);
    Input::QueuePointerDown(c.path.front());
    Frame();
    // Visits only the points between first and last. A two-point path queues no move at all, so
    // the release event alone carries the new position. Each move gets a frame of its own, which
    // lets the button see the pointer leave and return.
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
        Input::QueuePointerMove(c.path[i]);
        Frame();
    }
    Input::QueuePointerUp(c.path.back());
    Frame();
    // The count is read one frame after the release was handled, so a click reported a second time
    // would fail the case too.
    Frame();
    EXPECT_EQ(clicks, c.expectedClicks) << c.name;
    // Holds for every path: no press may outlive its release, even one that gave no click.
    EXPECT_FALSE(button->Pressed()) << c.name;
}

// GoogleTest builds the test names from the case names, so these must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pointer, ButtonRoutingTest,
    ::testing::Values(PointerCase{"press_and_release_inside", Arrangement::None, {kInside, kInsideEdge}, 1},
                      PointerCase{"press_outside_release_inside", Arrangement::None, {kOutside, kInside}, 0},
                      PointerCase{"press_inside_release_outside", Arrangement::None, {kInside, kOutside}, 0},
                      PointerCase{
                          "leave_and_come_back_before_release", Arrangement::None, {kInside, kOutside, kInside}, 1},
                      PointerCase{"not_pressable", Arrangement::NotPressable, {kInside, kInside}, 0},
                      PointerCase{"screen_forbids", Arrangement::CanvasForbids, {kInside, kInside}, 0},
                      PointerCase{"disabled", Arrangement::Disabled, {kInside, kInside}, 0},
                      PointerCase{"inactive", Arrangement::Inactive, {kInside, kInside}, 0},
                      PointerCase{"under_a_panel_drawn_later", Arrangement::CoveredByPanel, {kInside, kInside}, 0},
                      PointerCase{"under_a_label_drawn_later", Arrangement::LabelOnTop, {kInside, kInside}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Plain tests on this fixture have no parameter, so they must not call GetParam.
TEST_F(ButtonRoutingTest, UiTakesThePressBeforeTheWorldWhileTheRawPointerStaysReadable) {
    Input::QueuePointerDown(kInside);
    Frame();
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_TRUE(UiModule::PointerOverUi());
    EXPECT_TRUE(UiModule::PressLandedOnButton());
    EXPECT_EQ(UiModule::PressedButton(), button);
    EXPECT_TRUE(button->Pressed());
    // Nothing new is queued here: the held pointer still belongs to the UI, but the press itself
    // is reported for one frame only.
    Frame();
    EXPECT_TRUE(UiModule::PointerOverUi()) << "while held";
    EXPECT_FALSE(UiModule::PressLandedOnButton()) << "only in the press frame";
    Input::QueuePointerUp(kInside);
    Frame();
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_TRUE(UiModule::PointerOverUi()) << "in the release frame too";
    EXPECT_EQ(clicks, 1);
    Frame();
    EXPECT_FALSE(UiModule::PointerOverUi());

    Input::QueuePointerDown(kOutside);
    Frame();
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_FALSE(UiModule::PointerOverUi()) << "a press on the world is the world's";
}

TEST_F(ButtonRoutingTest, ClickHandlersRunInOrderAndAThrowingOneDoesNotStopTheFrame) {
    LogCapture log;
    std::vector<int> order;
    // Removes the fixture's counting handler, leaving just the three added below.
    button->ClearClickHandlers();
    button->AddClickHandler([&order] { order.push_back(1); });
    button->AddClickHandler([] { throw std::runtime_error("handler failed"); });
    button->AddClickHandler([&order] { order.push_back(3); });
    Input::QueuePointerDown(kInside);
    Input::QueuePointerUp(kInside);
    Frame();
    Frame();
    // The second handler's exception ends up in the log and the third still runs, hence 1 and 3.
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains("handler failed"));
}

TEST_F(ButtonRoutingTest, ScreenRectCentreIsWhereScriptsClick) {
    Screen::SetSize(1080, 1920);  // a high-DPI screen: the canvas scales by 2
    // The size changed after the canvas was built, and the rectangle follows it: 200 units become
    // 400 pixels.
    const UiRect rect = buttonObject->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(rect.width, 400.0f, 1e-3f);
    // The centre is in screen pixels, as the queue expects: (540, 960) here. The canvas-unit
    // centre (270, 480) would miss the button, which now starts at x 340.
    Input::QueuePointerDown(rect.Center());
    Input::QueuePointerUp(rect.Center());
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace platform
