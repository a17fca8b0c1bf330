#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiModule.h"

namespace platform {
namespace {

// A 540×960 screen whose canvas units are pixels; every widget is centred on it.
constexpr Vec2 kCentre{270, 480};

class WidgetsTest : public ::testing::Test {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    WidgetsTest() {
        engine.AddModule(std::make_unique<InputModule>());
        engine.AddModule(std::make_unique<UiModule>());
        canvas = engine.ActiveScene().CreateObject("canvas");
        canvas->AddComponent<Canvas>();
    }

    // No position is set, so the object sits at its default place, the canvas centre, which is why
    // tapping kCentre hits it.
    SceneObject* AddPressable(const std::string& name, Vec2 size) {
        SceneObject* object = engine.ActiveScene().CreateObject(name, canvas);
        object->AddComponent<RectTransform>()->SetSizeDelta(size);
        object->AddComponent<Button>();
        return object;
    }
    void Frame() { engine.RunFrame(engine.FixedFrameStep()); }
    // Press and release are queued together. Two frames run before the caller checks anything, so
    // a test doesn't depend on which of them handles the release.
    void Tap(Vec2 at) {
        Input::QueuePointerDown(at);
        Input::QueuePointerUp(at);
        Frame();
        Frame();
    }

    Engine engine;
    // Raw pointer to an object created in the engine's scene; don't use it once the engine is
    // gone.
    SceneObject* canvas = nullptr;
};

TEST_F(WidgetsTest, SliderFollowsAHeldPressToItsReleaseAndClampsAtItsEnds) {
    // 400 wide: x 70..470 on the screen.
    SceneObject* object = AddPressable("Slider", {400, 40});
    SceneObject* handle = engine.ActiveScene().CreateObject("Handle", object);
    handle->AddComponent<RectTransform>();
    auto* slider = object->AddComponent<Slider>();
    slider->SetHandle(handle);
    std::vector<float> seen;
    slider->AddChangeHandler([&seen](float value) { seen.push_back(value); });

    Input::QueuePointerDown({170, 480});
    Frame();
    // (170 - 70) / 400 = 0.25; the later move to 370 gives 300 / 400 = 0.75, and 900 lies past the
    // right end, so it clamps to 1.
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    Input::QueuePointerMove({370, 600});  // off its height: a drag keeps going
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    Input::QueuePointerMove({900, 480});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    // Moved and let go in one frame: the release position counts.
    Input::QueuePointerMove({20, 480});
    Input::QueuePointerUp({20, 480});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    // One entry for each frame that changed the value: the last frame's move and release report 0
    // once, not twice.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(handle->GetComponent<RectTransform>()->AnchorMin().x, 0.0f);

    // After the release the pointer no longer drags it, and a press elsewhere never does.
    Input::QueuePointerMove({370, 480});
    Frame();
    // The slider is 40 high around y 480, so a press at y 100 misses it. Had a drag begun, the
    // move to x 370 would give 0.75.
    Input::QueuePointerDown({270, 100});
    Frame();
    Input::QueuePointerMove({370, 480});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    slider->SetValue(0.5f);
    EXPECT_EQ(seen.size(), 4u) << "SetValue runs no handler";
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndShowsItsState) {
    SceneObject* object = AddPressable("Toggle", {100, 50});
    auto* track = object->AddComponent<Image>();
    SceneObject* knob = engine.ActiveScene().CreateObject("Knob", object);
    knob->AddComponent<RectTransform>();
    auto* toggle = object->AddComponent<Toggle>();
    toggle->SetLook(track, knob, Rgba::FromHex(0x00ff00), Rgba::FromHex(0x333333));
    // The click reaches the toggle through this handler, so one tap must flip it exactly once.
    object->GetComponent<Button>()->AddClickHandler([toggle] { toggle->Flip(); });
    std::vector<bool> seen;
    toggle->AddChangeHandler([&seen](bool on) { seen.push_back(on); });

    EXPECT_EQ(track->Color(), Rgba::FromHex(0x333333));
    Tap(kCentre);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(track->Color(), Rgba::FromHex(0x00ff00));
    EXPECT_GT(knob->GetComponent<RectTransform>()->AnchorMin().x, 0.5f);
    Tap(kCentre);
    toggle->SetOn(true);
    // The two taps report true, then false; SetOn(true) changes the state without adding a third
    // entry.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

class TextFieldTest : public WidgetsTest {
protected:
    TextFieldTest() {
        SceneObject* object = AddPressable("Field", {300, 50});
        field = object->AddComponent<TextField>();
        field->label = object->AddComponent<Text>();
        field->SetMaxBytes(8);
        field->SetText("ab");
        // Returning false refuses the text. The handler is set after SetText, so the initial "ab"
        // is never recorded in commits.
        field->SetCommitHandler([this](const std::string& text) {
            commits.push_back(text);
            return text != "refused";
        });
        Frame();
    }
    // The scene goes after this fixture's members: the field must not commit into them then.
    ~TextFieldTest() override { field->SetCommitHandler(nullptr); }
    void Type(const std::string& text) {
        Input::QueueText(text);
        Frame();
    }
    // Down and up are queued together, so this is a short press that must not set off the key's
    // repeat.
    void Press(Key key) {
        Input::QueueKeyDown(key);
        Input::QueueKeyUp(key);
        Frame();
        Frame();
    }

    TextField* field = nullptr;
    std::vector<std::string> commits;
};

TEST_F(TextFieldTest, TakesTheKeyboardOnlyAfterAPressOnIt) {
    Type("x");
    EXPECT_EQ(field->GetText(), "ab");
    Tap(kCentre);
    ASSERT_TRUE(field->Focused());
    Type("c\td");  // a control character is dropped
    EXPECT_EQ(field->GetText(), "abcd");
    // The trailing bar is the caret: it appears only in the label while the field has focus, never
    // in GetText.
    EXPECT_EQ(field->label->GetText(), "abcd|");
    // A press anywhere else commits.
    Tap({270, 100});
    EXPECT_FALSE(field->Focused());
    EXPECT_EQ(commits, (std::vector<std::string>{"abcd"}));
    EXPECT_EQ(field->label->GetText(), "abcd");
}

TEST_F(TextFieldTest, BackspaceAndTheLengthCapWorkInWholeCharacters) {
    Tap(kCentre);
    Type("\xc3\xb6\xc3\xa9");  // ö é: two bytes each
    EXPECT_EQ(field->GetText(), "ab\xc3\xb6\xc3\xa9");
    Type("\xe2\x82\xac");  // €: three bytes, over the cap of 8
    // The field holds 2 + 2 + 2 = 6 bytes, and three more would make 9. The whole character is
    // dropped rather than cut to the two bytes that fit.
    EXPECT_EQ(field->GetText(), "ab\xc3\xb6\xc3\xa9");
    Press(Key::Backspace);
    EXPECT_EQ(field->GetText(), "ab\xc3\xb6");
    // A lone continuation byte has no lead byte before it, so the search backwards must stop at
    // the start of the string.
    EXPECT_EQ(TextField::WithoutLastCharacter("\x80"), "");
    EXPECT_EQ(TextField::WithoutLastCharacter(""), "");
}

TEST_F(TextFieldTest, HeldBackspaceRepeatsAfterADelay) {
    Tap(kCentre);
    // Fills the field to exactly its cap of 8 bytes.
    Type("cdefgh");
    // Frames until that many seconds after the key went down.
    int frame = 0;
    const auto runUntil = [&](float seconds) {
        // The counter lives outside the lambda, so a second call carries on from the first instead
        // of starting the wait again.
        for (; frame < static_cast<int>(seconds / engine.FixedFrameStep()); ++frame) Frame();
    };
    Input::QueueKeyDown(Key::Backspace);
    Frame();
    EXPECT_EQ(field->GetText(), "abcdefg") << "one at the press";
    runUntil(TextField::kRepeatDelay - 0.05f);
    EXPECT_EQ(field->GetText(), "abcdefg") << "nothing more before the delay";
    // Repeats fall at the delay and then one and two intervals later, three in all, taking
    // "abcdefg" to "abcd". The extra half interval keeps the check away from the edge of a repeat.
    runUntil(TextField::kRepeatDelay + 2.5f * TextField::kRepeatInterval);
    EXPECT_EQ(field->GetText(), "abcd") << "then one per interval";
    Input::QueueKeyUp(Key::Backspace);
    for (int more = 0; more < 60; ++more) Frame();
    EXPECT_EQ(field->GetText(), "abcd") << "let go, it stops";
}

TEST_F(TextFieldTest, ARefusedTextGoesBackToTheLastAcceptedOne) {
    Tap(kCentre);
    // Emptying the field first matters: "abrefused" would be 9 bytes, over the cap of 8.
    Press(Key::Backspace);
    Press(Key::Backspace);
    Type("refused");
    Press(Key::Enter);
    EXPECT_FALSE(field->Focused());
    // The text given through SetText counts as accepted, although it never passed through the
    // handler.
    EXPECT_EQ(field->GetText(), "ab");
    EXPECT_EQ(commits, (std::vector<std::string>{"refused"}));
    // Hiding the field commits what was typed.
    Tap(kCentre);
    Type("z");
    // The commit happens inside this call; no frame runs before the checks.
    field->Owner().SetActive(false);
    EXPECT_EQ(field->GetText(), "abz");
    EXPECT_EQ(commits.back(), "abz");
}

// The browser page's text box hands back its whole text: it goes through the same filter, cap
// and commit as typed text, whether the field still has the keyboard or a press took it away.
TEST_F(TextFieldTest, TakesATextEnteredElsewhereAsTyped) {
    const struct {
        bool focusedFirst;
        std::string entered, text, label;
        std::vector<std::string> commits;
    } cases[] = {
        {true, "Zo\te", "Zoe", "Zoe", {"Zoe"}},
        {false, "abcdefghij", "abcdefgh", "abcdefgh", {"abcdefgh"}},
        {true, "refused", "ab", "ab", {"refused"}},
        {true, "ab", "ab", "ab", {}},
    };
    for (const auto& c : cases) {
        commits.clear();
        field->SetText("ab");
        if (c.focusedFirst) Tap(kCentre);
        field->TakeEnteredText(c.entered);
        EXPECT_FALSE(field->Focused()) << c.entered;
        EXPECT_EQ(field->GetText(), c.text) << c.entered;
        EXPECT_EQ(field->label->GetText(), c.label) << c.entered;
        EXPECT_EQ(commits, c.commits) << c.entered;
    }
}

}  // namespace
}  // namespace platform
