/*
 * Passes window state between the driver and the game through one record per Runtime: reports set
 * flags for a frame, requests wait until the driver takes them.
 */
#include "platform/window/Application.h"

namespace platform {

void Application::ReportFocus(bool focused) {
    // A repeated report of the same state must not raise the one-frame flags again.
    if (focused == Here().focused) return;
    Here().focused = focused;
    if (focused) Here().focusGained = true;
    else Here().focusLost = true;
}

void Application::ReportFullscreen(bool fullscreen) {
    if (fullscreen == Here().fullscreen) return;
    Here().fullscreen = fullscreen;
    if (Here().fullscreenListener) Here().fullscreenListener(fullscreen);
}

int Application::TakeFullscreenRequest() {
    // Reading resets the request to -1, so each one is handed out once.
    const int request = Here().fullscreenRequest;
    Here().fullscreenRequest = -1;
    return request;
}

void Application::FrameDone() {
    Here().focusLost = false;
    Here().focusGained = false;
}

void Application::Reset() {
    Here().focused = true;
    Here().focusLost = false;
    Here().focusGained = false;
    Here().fullscreen = false;
    Here().fullscreenRequest = -1;
    Here().quitRequested = false;
    Here().fullscreenListener = nullptr;
}

}  // namespace platform
