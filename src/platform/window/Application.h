#pragma once

namespace platform {

/// The desktop application around the game: window focus and full screen, as the window driver
/// reports them. A headless run always has focus and is never full screen.
class Application {
public:
    /// True while the window has the keyboard focus.
    static bool HasFocus() { return focused_; }
    /// True during the first frame after the window lost the focus (a run pauses then).
    static bool FocusLost() { return focusLost_; }
    /// True during the first frame after the window got the focus back.
    static bool FocusGained() { return focusGained_; }
    /// Whether the window fills the desktop.
    static bool Fullscreen() { return fullscreen_; }
    /// Asks the window to enter or leave desktop full screen (no effect headless).
    static void RequestFullscreen(bool fullscreen) { fullscreenRequest_ = fullscreen ? 1 : 0; }

    // --- Driver side --------------------------------------------------------------------
    /// Reports a focus change; the next frame sees FocusLost() or FocusGained().
    static void ReportFocus(bool focused);
    /// Reports whether the window now fills the desktop.
    static void ReportFullscreen(bool fullscreen) { fullscreen_ = fullscreen; }
    /// Takes a pending full-screen request: 1 on, 0 off, -1 none.
    static int TakeFullscreenRequest();
    /// Called after each frame: focus changes have been seen.
    static void FrameDone();
    /// Back to the start-up state: focused, windowed, nothing pending.
    static void Reset();

private:
    static inline bool focused_ = true;
    static inline bool focusLost_ = false;
    static inline bool focusGained_ = false;
    static inline bool fullscreen_ = false;
    static inline int fullscreenRequest_ = -1;
};

}  // namespace platform
