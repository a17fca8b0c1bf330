/*
 * Tests how an animated screen enters, leaves and comes back, using two buttons that pop in, the
 * right one 0.1 s later. The screen starts hidden, so a test can set speeds, waits or time scale
 * before activating the root, which starts the entrances. Frames are then run by hand at a fixed
 * step, and the tests read scale, alpha and clicks. Most wait for the right button, as it settles
 * last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/effects/Enlarge.h"
#include "game/screens/effects/GUICanvas.h"
#include "game/screens/effects/GUIElement.h"
#include "game/screens/effects/Pulsate.h"
#include "game/screens/effects/ScreenMotion.h"
#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace vellix {
namespace {

using platform::Button;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// A fixed step makes frame counts repeatable: half a second is always 30 frames.
constexpr float kStep = 1.0f / 60.0f;

/// A hidden screen of two buttons side by side, each popping in, on the real pointer path.
class AnimatedScreenTest : public ::testing::Test {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    AnimatedScreenTest() {
        engine.AddModule(std::make_unique<platform::InputModule>());
        engine.AddModule(std::make_unique<platform::UiModule>());
        // Created inactive, so no entrance runs while the buttons are still being added.
        root = engine.ActiveScene().CreateInactiveObject("Screen");
        root->AddComponent<platform::Canvas>();
        canvas = motion::AnimateScreen(root);
        left = AddButton("Left", {-120.0f, 0.0f}, 0.0f);
        right = AddButton("Right", {120.0f, 0.0f}, 0.1f);
    }

    Button* AddButton(const std::string& name, Vec2 position, float delay) {
        SceneObject* object = engine.ActiveScene().CreateObject(name, root);
        auto* rect = object->AddComponent<platform::RectTransform>();
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta({160.0f, 100.0f});
        object->AddComponent<platform::Image>();
        auto* button = object->AddComponent<Button>();
        // The name is captured by copy, since the argument may be a temporary that is gone when
        // the click comes. The list keeps the order of the clicks, which the tests compare too.
        button->AddClickHandler([this, name] { clicks.push_back(name); });
        motion::AddPopIn(object, delay);
        return button;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(kStep);
    }
    /// Frames for a button's entrance to settle, two more for the last steps.
    int SettleFrames(const Button* button) const {
        // An entrance of 0.51 s is 30.6 steps, rounded up to 31, so 33 frames are allowed.
        return static_cast<int>(std::ceil(GUICanvas::EntranceSeconds(button->Owner()) / kStep)) + 2;
    }
    /// A press and release at the button's centre, through the input queue.
    void ClickAt(const Button* button) {
        const Vec2 centre = button->Owner().GetComponent<platform::RectTransform>()->ScreenRect().Center();
        platform::Input::QueuePointerMove(centre);
        platform::Input::QueuePointerDown(centre);
        // The press gets a frame before the release is queued, so the button sees them apart.
        Frames(1);
        platform::Input::QueuePointerUp(centre);
        Frames(1);
    }
    static float Alpha(const Button* button) {
        return button->Owner().GetComponent<platform::CanvasRenderer>()->Alpha();
    }
    static Vec3 Scale(const Button* button) { return button->Owner().LocalScale(); }

    platform::Engine engine;
    SceneObject* root = nullptr;
    GUICanvas* canvas = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(AnimatedScreenTest, EveryButtonPopsInToExactlyItsSizeAndTakesAClickWithinItsEntranceTime) {
    root->SetActive(true);
    EXPECT_EQ(Scale(left).x, 0.0f) << "hidden until its entrance runs";
    for (Button* button : {left, right}) {
        int frames = 0;
        // The loop may run one frame past the limit, so a button that never settles ends with a
        // count that fails the check below instead of hanging.
        while (GUICanvas::InTransition(button->Owner()) && frames <= SettleFrames(button)) {
            Frames(1);
            ++frames;
        }
        EXPECT_LE(frames, SettleFrames(button)) << button->Owner().Name();
        EXPECT_EQ(Scale(button), (Vec3{1.0f, 1.0f, 1.0f})) << button->Owner().Name();
        ClickAt(button);
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Right"}));
}

// One entrance to try. The peak is 1 plus the overshoot when the speed is usable, as 0.12 gives
// 1.12, and plain 1 when the element snaps to its size.
struct EnlargeCase {
    const char* name;
    float velocity;
    float overshoot;
    float peak;  ///< the largest scale on the way
};

TEST_F(AnimatedScreenTest, EnlargeOvershootsByItsOffsetAndEndsExactlyAtItsSize) {
    const std::vector<EnlargeCase> table{
        {"a pop with an overshoot", 6.5f, 0.12f, 1.12f},
        {"no overshoot", 3.0f, 0.0f, 1.0f},
        {"a speed of 0 snaps to the size", 0.0f, 0.1f, 1.0f},
        {"a negative speed counts by its size", -6.5f, 0.12f, 1.12f},
        {"a speed that is not a number snaps", std::numeric_limits<float>::quiet_NaN(), 0.1f, 1.0f},
    };
    auto* enlarge = left->Owner().GetComponent<Enlarge>();
    for (const EnlargeCase& row : table) {
        SCOPED_TRACE(row.name);
        // Hidden while the values change, so that showing it again starts a new entrance with
        // them.
        root->SetActive(false);
        enlarge->enlargmentVelocity = row.velocity;
        enlarge->maxDilatationOffset = row.overshoot;
        root->SetActive(true);
        float largest = 0.0f;
        for (int frame = 0; frame < SettleFrames(left) && GUICanvas::InTransition(left->Owner()); ++frame) {
            Frames(1);
            // Checked before the maximum is taken: std::max(largest, NaN) returns largest, so a
            // broken scale would otherwise go unnoticed.
            ASSERT_FALSE(std::isnan(Scale(left).x));
            largest = std::max(largest, Scale(left).x);
        }
        EXPECT_TRUE(enlarge->isFinished());
        EXPECT_FALSE(enlarge->isExecuting());
        EXPECT_EQ(Scale(left), (Vec3{1.0f, 1.0f, 1.0f}));
        // The scale is sampled once a frame, so this close a match needs a frame that lands on the
        // peak and does not step over it.
        EXPECT_NEAR(largest, row.peak, 1e-5f);
    }
}

TEST_F(AnimatedScreenTest, AScreenShownAgainDuringItsExitStaysShownAndWholeAndPressable) {
    // A wait of 0.5 s is 30 frames. The screen is shown again after 5, and the 60 frames that
    // follow run well past the moment it would have hidden, so a wait that was not cancelled shows
    // up as an inactive root.
    canvas->secondsToWaitBeforeDeactivating = 0.5f;
    root->SetActive(true);
    Frames(SettleFrames(right));
    canvas->deactivateCanvas();
    Frames(5);
    EXPECT_FALSE(left->Pressable()) << "a leaving screen takes no presses";
    EXPECT_EQ(Alpha(left), 0.0f) << "without exit effects an element vanishes at once";
    canvas->activateCanvas();
    Frames(60);
    ASSERT_TRUE(root->ActiveSelf());
    for (Button* button : {left, right}) {
        EXPECT_EQ(Alpha(button), 1.0f);
        EXPECT_EQ(Scale(button), (Vec3{1.0f, 1.0f, 1.0f}));
        ClickAt(button);
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Right"}));
}

TEST_F(AnimatedScreenTest, AnElementThatFadedOutIsVisibleAndPressableAtItsNextEntrance) {
    root->SetActive(true);
    Frames(SettleFrames(right));
    canvas->deactivateCanvas();
    Frames(1);
    EXPECT_FALSE(root->ActiveSelf()) << "with no wait the screen hides one frame after its exit began";
    EXPECT_EQ(Alpha(left), 0.0f);
    // Shown through the root and not through activateCanvas(), so the entrance itself has to undo
    // the alpha of 0 that the exit left.
    root->SetActive(true);
    Frames(SettleFrames(right));
    EXPECT_EQ(Alpha(left), 1.0f);
    EXPECT_EQ(Alpha(right), 1.0f);
    ClickAt(left);
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
}

TEST_F(AnimatedScreenTest, ADimmedButtonStaysUnpressableWhateverItsScreenDoes) {
    // Set by the game, not by the screen. A leaving screen blocks its buttons and a returning one
    // frees them, and that must not free a button that was dimmed for its own reasons.
    right->SetPressable(false);
    root->SetActive(true);
    Frames(SettleFrames(right));
    canvas->deactivateCanvas();
    Frames(2);
    canvas->activateCanvas();
    Frames(SettleFrames(right));
    EXPECT_TRUE(left->Pressable());
    EXPECT_FALSE(right->Pressable());
    ClickAt(right);
    ClickAt(left);
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
}

TEST_F(AnimatedScreenTest, AButtonSwitchedOnWhileItsScreenShowsPopsInByItself) {
    root->SetActive(true);
    Frames(SettleFrames(right));
    // Only the button is switched, its screen stays up, so the entrance cannot come from the
    // screen being shown.
    right->Owner().SetActive(false);
    Frames(3);
    right->Owner().SetActive(true);
    EXPECT_TRUE(GUICanvas::InTransition(right->Owner()));
    Frames(SettleFrames(right));
    EXPECT_EQ(Scale(right), (Vec3{1.0f, 1.0f, 1.0f}));
}

TEST_F(AnimatedScreenTest, OnlyAScreenOnUnscaledTimeAnimatesWhileTheGameIsFrozen) {
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        root->SetActive(false);
        canvas->animateOnUnscaledTime = unscaled;
        // Frames still run with a full step, but scaled time does not advance: the scaled screen
        // stays at size 0 and in transition, while the unscaled one finishes.
        platform::Time::SetTimeScale(0.0f);
        root->SetActive(true);
        Frames(SettleFrames(right));
        EXPECT_EQ(Scale(right).x, unscaled ? 1.0f : 0.0f);
        EXPECT_EQ(GUICanvas::InTransition(right->Owner()), !unscaled);
        platform::Time::SetTimeScale(1.0f);
    }
}

TEST_F(AnimatedScreenTest, APulseCutShortComesBackAtItsRestingSize) {
    motion::AddBreathing(&left->Owner(), {0.1f, 0.3f});
    auto* pulse = left->Owner().GetComponent<Pulsate>();
    root->SetActive(true);
    for (int showing = 0; showing < 20; ++showing) {
        // The product is taken before the remainder, so the extra frames run 0, 7, 14, 21, 5 and
        // so on. As 7 and 23 share no factor, the 20 showings get 20 different offsets below 23.
        Frames(SettleFrames(left) + 7 * showing % 23);  // hidden at a different point each time
        root->SetActive(false);
        Frames(1);
        // If the pulse took the scale it was hidden at as its resting size, the button would grow
        // a little with each showing.
        EXPECT_EQ(pulse->finalSize, (Vec3{1.0f, 1.0f, 1.0f}));
        root->SetActive(true);
    }
    Frames(SettleFrames(left));
    const float scale = Scale(left).x;
    EXPECT_GE(scale, 1.0f);
    // The pulse adds at most 0.1 to the resting size of 1; the last term leaves room for float
    // rounding.
    EXPECT_LE(scale, 1.1f + 1e-6f);
}

TEST_F(AnimatedScreenTest, APulseKeepsBreathingAfterItsEntranceAndStopsWhenTheScreenLeaves) {
    motion::AddBreathing(&left->Owner(), {0.1f, 0.3f});
    auto* pulse = left->Owner().GetComponent<Pulsate>();
    root->SetActive(true);
    // Half a second past the entrance, so what still moves the button is the pulse and not the
    // pop.
    Frames(SettleFrames(left) + 30);
    EXPECT_FALSE(left->Owner().GetComponent<GUIElement>()->Entering());
    EXPECT_TRUE(pulse->isExecuting());
    EXPECT_GT(Scale(left).x, 1.0f);
    canvas->deactivateCanvas();
    Frames(1);
    EXPECT_FALSE(pulse->isExecuting());
}

}  // namespace
}  // namespace vellix
