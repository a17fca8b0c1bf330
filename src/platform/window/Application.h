#pragma once

#include "platform/core/Runtime.h"

namespace platform {

/// The desktop application around the game: window focus and full screen, as the window driver
/// reports them. A headless run always has focus and is never full screen.
class Application {
public:
    /// Told the new state each time the window enters or leaves full screen, whoever asked for
    /// it (the player's F11 or Alt+Enter, or the game through RequestFullscreen).
    using FullscreenListener = void (*)(bool fullscreen);

    /// True while the window has the keyboard focus.
    static bool HasFocus() { return Here().focused; }
    /// True during the first frame after the window lost the focus (a run pauses then).
    static bool FocusLost() { return Here().focusLost; }
    /// True during the first frame after the window got the focus back.
    static bool FocusGained() { return Here().focusGained; }
    /// Whether the window fills the desktop.
    static bool Fullscreen() { return Here().fullscreen; }
    /// Asks the window to enter or leave desktop full screen (no effect headless).
    static void RequestFullscreen(bool fullscreen) { Here().fullscreenRequest = fullscreen ? 1 : 0; }
    /// Whether the program can end itself: true on the desktop, false in a build for a browser
    /// page (the tab closes there), which therefore shows no way to quit.
    static constexpr bool CanQuit() {
#ifdef __EMSCRIPTEN__
        return false;
#else
        return true;
#endif
    }
    /// Asks the driver to end the program after this frame (nothing where CanQuit() is false).
    static void RequestQuit() { Here().quitRequested = CanQuit(); }
    /// True once a quit was asked for.
    static bool QuitRequested() { return Here().quitRequested; }
    /// The one listener to full-screen changes (nullptr: none).
    static void SetFullscreenListener(FullscreenListener listener) { Here().fullscreenListener = listener; }

    // --- Driver side --------------------------------------------------------------------
    /// Reports a focus change; the next frame sees FocusLost() or FocusGained().
    static void ReportFocus(bool focused);
    /// Reports whether the window now fills the desktop; a change reaches the listener.
    static void ReportFullscreen(bool fullscreen);
    /// Takes a pending full-screen request: 1 on, 0 off, -1 none.
    static int TakeFullscreenRequest();
    /// Called after each frame: focus changes have been seen.
    static void FrameDone();
    /// Back to the start-up state: focused, windowed, nothing pending, no listener.
    static void Reset();

private:
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        bool focused = true;
        bool focusLost = false;
        bool focusGained = false;
        bool fullscreen = false;
        int fullscreenRequest = -1;
        bool quitRequested = false;
        FullscreenListener fullscreenListener = nullptr;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
};

}  // namespace platform
