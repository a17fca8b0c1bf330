#include "platform/window/internal/X11Watch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <string>

#include "platform/core/Log.h"

#if defined(VELLIX_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define VELLIX_WATCH_X11 1
#endif

namespace platform {
namespace {

std::atomic<bool> windowLost{false};
std::atomic<bool> displayLost{false};

#ifdef VELLIX_WATCH_X11
int OnProtocolError(Display*, XErrorEvent* error) {
    // A window or drawable that no longer exists means someone destroyed ours.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) windowLost = true;
    return 0;
}

int OnBrokenConnection(Display*) {
    windowLost = true;
    displayLost = true;
    return 0;
}

void OnBrokenConnectionExit(Display*, void*) {
    // Returning (instead of exiting) leaves the display marked dead; Xlib calls on it return at once.
}
#endif

}  // namespace

void X11Watch::Watch(SDL_Window* window) {
#ifdef VELLIX_WATCH_X11
    static bool installed = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (installed || !window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    installed = true;
    XSetErrorHandler(&OnProtocolError);
    XSetIOErrorHandler(&OnBrokenConnection);
    XSetIOErrorExitHandler(info.info.x11.display, &OnBrokenConnectionExit, nullptr);
#else
    (void)window;
#endif
}

bool X11Watch::WindowLost() { return windowLost; }
bool X11Watch::DisplayLost() { return displayLost; }

}  // namespace platform
