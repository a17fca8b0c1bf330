#pragma once

struct SDL_Window;

namespace platform {

/// Keeps the X server from ending the process. Xlib's own handlers exit on the first X error
/// and on a broken connection (the window killed by another client, the server gone); these
/// instead note that the window is lost, so the driver can quit as if it had been closed.
/// Does nothing when the window is not on X11.
class X11Watch {
public:
    /// Installs the handlers for the display of window (once per process).
    static void Watch(SDL_Window* window);
    /// Whether the window or its display went away since the handlers were installed.
    static bool WindowLost();
    /// Whether the connection to the display is broken (nothing more may be asked of it).
    static bool DisplayLost();
};

}  // namespace platform
