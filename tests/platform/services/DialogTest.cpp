#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/OffscreenScene.h"
#include "platform/scene/Scene.h"
#include "platform/services/Dialog.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/PostQueue.h"
#include "platform/services/ServicesModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

/// What the world saw of the input: stands for the bar, which follows a held pointer, and for
/// the screen router, which pauses on Escape.
class InputWatcher : public Behaviour {
public:
    void OnUpdate() override {
        if (Input::PointerPressed()) ++presses;
        if (Input::PointerHeld()) ++heldFrames;
        if (Input::KeyPressed(Key::Escape)) ++escapes;
    }
    int presses = 0;
    int heldFrames = 0;
    int escapes = 0;
};

/// A UI canvas covered by one button, under the overlays, in a scene drawn offscreen; the
/// modules in the order the app adds them.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        services = scene.GetEngine().AddModule(std::make_unique<ServicesModule>());
        Scene& game = scene.GetScene();
        SceneObject* canvas = game.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* uiButton = game.CreateObject("UiButton", canvas);
        uiButton->AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
        uiButton->AddComponent<Image>()->SetColor(Rgba::FromHex(0x204020));
        uiButton->AddComponent<Button>()->AddClickHandler([this] { ++uiClicks; });
        watcher = game.CreateObject("watcher")->AddComponent<InputWatcher>();
    }

    OverlayLayer& Layer() { return services->Overlays(); }

    SceneObject* Show(std::vector<DialogButton> buttons) {
        DialogSpec spec;
        spec.name = "QuitDialog";
        spec.title = "Leave the run?";
        spec.text = "Your score is kept.\nThe balls are not.";
        spec.buttons = std::move(buttons);
        return Dialog::Show(Layer(), spec, [this](int index) {
            results.push_back(index);
            resultThread = std::this_thread::get_id();
        });
    }

    /// Presses and releases the pointer at a screen point (two frames).
    void ClickAt(Vec2 point) {
        Input::QueuePointerMove(point);
        Input::QueuePointerDown(point);
        Input::QueuePointerUp(point);
        scene.GetEngine().RunFrames(2);
    }
    /// Clicks the centre of an object of the overlays.
    void ClickOverlayObject(const std::string& name) {
        SceneObject* object = Layer().Contents().Find(name);
        ASSERT_NE(object, nullptr) << name;
        ClickAt(object->GetComponent<RectTransform>()->ScreenRect().Center());
    }
    void PressEscape() {
        Input::QueueKeyDown(Key::Escape);
        Input::QueueKeyUp(Key::Escape);
        scene.GetEngine().RunFrames(2);
    }

    testing::OffscreenScene scene;
    ServicesModule* services = nullptr;
    InputWatcher* watcher = nullptr;
    int uiClicks = 0;
    std::vector<int> results;
    std::optional<std::thread::id> resultThread;
};

const std::vector<DialogButton> kThreeButtons{{"StayButton", "STAY"}, {"SaveButton", "SAVE"}, {"LeaveButton", "LEAVE"}};

TEST_F(DialogTest, EachButtonClosesTheDialogWithItsIndexAndEscapeStandsForTheLast) {
    struct Case {
        std::vector<DialogButton> buttons;
        const char* press;  // an object name, or "Escape"
        int expected;
    };
    const std::vector<Case> cases{
        {{{"OkButton", "OK"}}, "OkButton", 0},
        {{{"OkButton", "OK"}}, "Escape", 0},
        {{{"YesButton", "YES"}, {"NoButton", "NO"}}, "YesButton", 0},
        {{{"YesButton", "YES"}, {"NoButton", "NO"}}, "Escape", 1},
        {kThreeButtons, "SaveButton", 1},
        {kThreeButtons, "LeaveButton", 2},
        {kThreeButtons, "Escape", 2},
    };
    for (const Case& c : cases) {
        results.clear();
        ASSERT_NE(Show(c.buttons), nullptr);
        scene.GetEngine().RunFrames(1);
        if (std::string(c.press) == "Escape") PressEscape();
        else ClickOverlayObject(c.press);
        EXPECT_EQ(results, std::vector<int>{c.expected}) << c.buttons.size() << " buttons, " << c.press;
        EXPECT_FALSE(Layer().Showing()) << c.press;
        EXPECT_EQ(Layer().Contents().Find("QuitDialog"), nullptr) << c.press;
    }
    EXPECT_EQ(resultThread, std::this_thread::get_id());
}

TEST_F(DialogTest, WhileShownTheDialogTakesThePointerAndKeysBeforeTheWorldAndTheUi) {
    Show(kThreeButtons);
    scene.GetEngine().RunFrames(1);

    // A press on the dim backdrop, over the UI button: nothing under the dialog sees it.
    ClickAt({40.0f, 60.0f});
    Input::QueuePointerDown({40.0f, 60.0f});
    scene.GetEngine().RunFrames(3);  // held for three frames
    Input::QueuePointerUp({40.0f, 60.0f});
    scene.GetEngine().RunFrames(1);
    EXPECT_EQ(uiClicks, 0);
    EXPECT_EQ(watcher->presses, 0);
    EXPECT_EQ(watcher->heldFrames, 0);
    EXPECT_TRUE(Layer().Showing());
    EXPECT_TRUE(results.empty());

    // The key that closes the dialog is not also an Escape for the game.
    PressEscape();
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_EQ(watcher->escapes, 0);

    // Closed, it lets everything through again.
    ClickAt({40.0f, 60.0f});
    PressEscape();
    EXPECT_EQ(uiClicks, 1);
    EXPECT_EQ(watcher->presses, 1);
    EXPECT_EQ(watcher->escapes, 1);
}

TEST_F(DialogTest, IsDrawnOverTheUiCanvas) {
    const std::uint32_t uiColour = 0x204020;
    ASSERT_TRUE(testing::ColorNear(scene.Frame(), 270, 80, uiColour, 6));
    DialogSpec spec;
    spec.title = "Hello";
    spec.buttons = {{"OkButton", "OK"}};
    spec.style.backdrop = Rgba::FromHex(0x000000, 1.0f);
    spec.style.card = Rgba::FromHex(0xc03030);
    Dialog::Show(Layer(), spec, {});
    const RgbImage frame = scene.Frame();
    EXPECT_TRUE(testing::ColorNear(frame, 270, 80, 0x000000, 6));  // the backdrop, over the UI
    EXPECT_TRUE(testing::ColorNear(frame, 60, 480, 0xc03030, 6));  // the card's left part
}

TEST_F(DialogTest, AWorkerThreadOpensADialogThroughThePostQueue) {
    std::thread worker([this] { PostQueue::Main().Post([this] { Show({{"OkButton", "OK"}}); }); });
    worker.join();
    EXPECT_FALSE(Layer().Showing());
    scene.GetEngine().RunFrames(1);
    EXPECT_TRUE(Layer().Showing());
    ClickOverlayObject("OkButton");
    EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(DialogTest, ASpecWithoutButtonsOrWithMoreThanThreeIsRefused) {
    LogCapture log;
    EXPECT_EQ(Show({}), nullptr);
    EXPECT_EQ(Show({{"A", "A"}, {"B", "B"}, {"C", "C"}, {"D", "D"}}), nullptr);
    EXPECT_FALSE(Layer().Showing());
    EXPECT_TRUE(log.Contains("needs one to three buttons"));
}

}  // namespace
}  // namespace platform
