// The post queue and a dialog: a worker thread finishes a job and posts its result to the frame
// thread (the only way outside work reaches the scene), which then asks the player in a modal
// dialog on the overlay layer. Escape answers with the last button. Runs headless and prints.
//
//   services_example
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/input/Input.h"
#include "platform/services/Dialog.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/PostQueue.h"
#include "platform/window/HeadlessDriver.h"

namespace {

using namespace platform;

/// Asks whether to keep the worker's result; prints and stores the answer.
void AskAbout(int result, int& answer) {
    DialogSpec spec;
    spec.name = "KeepDialog";
    spec.title = "Done";
    spec.text = "The worker found " + std::to_string(result) + ".\nKeep it?";
    spec.buttons = {{"KeepButton", "Keep"}, {"DropButton", "Drop"}};
    Dialog::Show(*OverlayLayer::Current(), spec, [&answer](int button) {
        answer = button;
        std::printf("dialog closed with button %d (%s)\n", button, button == 0 ? "Keep" : "Drop");
    });
}

}  // namespace

int main() {
    int answer = -1;
    HeadlessDriver driver(HeadlessDriver::Settings{540, 960, false});
    driver.Start(EngineSetup{});

    // Work off the frame thread touches no scene object: it posts what it found.
    std::thread worker([&answer] {
        const int result = 6 * 7;
        PostQueue::Main().Post([result, &answer] {
            std::printf("the worker's result arrived on the frame thread\n");
            AskAbout(result, answer);
        });
    });
    worker.join();
    driver.RunFrames(2);  // the post runs at the start of the next frame and opens the dialog

    Input::QueueKeyDown(Key::Escape);  // Escape presses the last button
    driver.RunFrames(1);
    Input::QueueKeyUp(Key::Escape);
    driver.RunFrames(1);
    Input::Reset();
    return answer == 1 ? 0 : 1;
}
