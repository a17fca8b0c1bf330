// A UI screen with buttons: a canvas with a title and two buttons, each with its object name and
// click handler. Taps are queued as a player's would be (press, then release a frame later); the
// UI module routes them to the button under the pointer. Runs headless and prints the clicks.
//
//   ui_example
#include <cstdio>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/HeadlessDriver.h"

namespace {

using namespace platform;

/// A 300×90 button at a point of the 540×960 canvas (origin at its centre), labelled.
Button* AddButton(Scene& scene, SceneObject* canvas, const char* name, const char* label, Vec2 at) {
    SceneObject* object = scene.CreateObject(name, canvas);
    RectTransform* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta({300, 90});
    rect->SetAnchoredPosition(at);
    object->AddComponent<Image>()->SetColor(Rgba::FromHex(0x37b24d));
    SceneObject* text = scene.CreateObject("Label", object);
    text->AddComponent<RectTransform>()->SetSizeDelta({300, 90});
    text->AddComponent<Text>()->SetText(label);
    return object->AddComponent<Button>();
}

/// A tap at a screen point (pixels, origin bottom-left), over two frames.
void Tap(HeadlessDriver& driver, Vec2 pixels) {
    Input::QueuePointerDown(pixels);
    driver.RunFrames(1);
    Input::QueuePointerUp(pixels);
    driver.RunFrames(1);
}

}  // namespace

int main() {
    int plays = 0;
    int quits = 0;
    EngineSetup setup;
    setup.buildScene = [&plays, &quits](Scene& scene) {
        SceneObject* canvas = scene.CreateObject("MenuScreen");
        canvas->AddComponent<Canvas>();
        SceneObject* title = scene.CreateObject("Title", canvas);
        RectTransform* titleRect = title->AddComponent<RectTransform>();
        titleRect->SetSizeDelta({500, 100});
        titleRect->SetAnchoredPosition({0, 250});
        title->AddComponent<Text>()->SetText("Example");
        title->GetComponent<Text>()->SetFontSize(64);

        AddButton(scene, canvas, "PlayButton", "Play", {0, 0})->AddClickHandler([&plays] {
            std::printf("PlayButton clicked\n");
            ++plays;
        });
        AddButton(scene, canvas, "QuitButton", "Quit", {0, -150})->AddClickHandler([&quits] {
            std::printf("QuitButton clicked\n");
            ++quits;
        });
    };

    HeadlessDriver driver(HeadlessDriver::Settings{540, 960, false});
    driver.Start(setup);
    Tap(driver, {270, 480});  // the middle of the screen: PlayButton
    Tap(driver, {270, 330});  // 150 pixels lower: QuitButton
    Tap(driver, {30, 30});    // a corner: nothing
    Input::Reset();

    std::printf("%d play, %d quit\n", plays, quits);
    return plays == 1 && quits == 1 ? 0 : 1;
}
