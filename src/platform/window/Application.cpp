#include "platform/window/Application.h"

namespace platform {

void Application::ReportFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) focusGained_ = true;
    else focusLost_ = true;
}

void Application::ReportFullscreen(bool fullscreen) {
    if (fullscreen == fullscreen_) return;
    fullscreen_ = fullscreen;
    if (fullscreenListener_) fullscreenListener_(fullscreen);
}

int Application::TakeFullscreenRequest() {
    const int request = fullscreenRequest_;
    fullscreenRequest_ = -1;
    return request;
}

void Application::FrameDone() {
    focusLost_ = false;
    focusGained_ = false;
}

void Application::Reset() {
    focused_ = true;
    focusLost_ = false;
    focusGained_ = false;
    fullscreen_ = false;
    fullscreenRequest_ = -1;
    quitRequested_ = false;
    fullscreenListener_ = nullptr;
}

}  // namespace platform
