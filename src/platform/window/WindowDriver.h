#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/setup/EngineSetup.h"
#include "platform/window/FixedStepClock.h"
#include "platform/window/FramePacer.h"
#include "platform/core/Vec2.h"
#include "platform/input/Input.h"
#include "platform/render/Sprite.h"

struct SDL_Window;
union SDL_Event;

namespace platform {
class Engine;
class RenderTarget;
}  // namespace platform

namespace platform {

/// Runs the game in a desktop window: 540×960 logical pixels, resizable, letterboxed to 9:16 and
/// high-DPI aware (the screen is measured in the renderer's drawable pixels), vsync on. The
/// simulation steps at the engine's fixed step (1/60 s) from an accumulator, whatever the
/// display's rate; the loop itself is held to the engine's target frame rate, so a display that
/// ignores vsync (or a system without one) does not make it spin. Alt+Enter and F11 toggle desktop full screen; focus changes reach
/// platform::Application (and the focus handler); closing the window ends Run().
///
/// Mouse events become pointer events in screen pixels with the origin at the bottom-left of the
/// letterboxed screen; keys become Input key events.
class WindowDriver {
public:
    struct Settings {
        int width = 540;   ///< logical window width, points
        int height = 960;  ///< logical window height, points
        std::string title = "Vellix";
        bool vsync = true;
    };

    explicit WindowDriver(Settings settings);
    WindowDriver();
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    /// Opens the window and its renderer; false (logged) when there is no display.
    bool Open();
    /// Adds the modules, makes the sprite library and loads the scene. Call after Open().
    void Start(const EngineSetup& setup);
    /// Runs until the window is closed or Quit() is asked for, or (when maxSeconds > 0) that many
    /// seconds of unscaled game time have passed. Returns the frames run.
    long long Run(double maxSeconds = 0.0);
#ifdef __EMSCRIPTEN__
    /// Hands the loop to the browser (one pass per display frame) and never returns.
    void RunInBrowser();
#endif
    /// Ends Run() after the current frame.
    void Quit() { running_ = false; }

    /// The window's icon (0xAARRGGBB pixels): given before Open() it is set when the window opens,
    /// after it at once.
    void SetIcon(platform::Image32 icon);
    /// Whether the window was given an icon.
    bool IconShown() const { return iconShown_; }

    /// Seconds of simulation per real second (1; a watched replay may run faster, 0 stops it).
    void SetSpeed(double speed) { stepClock_.SetSpeed(speed); }
    double Speed() const { return stepClock_.Speed(); }
    /// Sees each key press first; a press it returns true for goes no further.
    void SetKeyFilter(std::function<bool(Key)> filter) { keyFilter_ = std::move(filter); }
    /// Called once per pass of the loop, after the due frames ran.
    void SetFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
    /// Sets the window's title.
    void SetTitle(const std::string& title);

    /// Told true or false when the window gains or loses the keyboard focus.
    void SetFocusHandler(std::function<void(bool focused)> handler) { focusHandler_ = std::move(handler); }

    /// A point on the letterboxed screen (pixels, origin bottom-left) in window points from the
    /// window's top-left corner: where a press lands on it.
    platform::Vec2 ScreenToWindow(platform::Vec2 screen) const;

    /// The engine the driver runs (made with the driver, so it is the running one).
    platform::Engine& GetEngine() { return *engine_; }
    /// The window's render target, or null before Open() succeeded.
    platform::RenderTarget* Target() { return target_.get(); }

private:
    /// Readies the loop's clock and counters for Run() or RunInBrowser().
    void BeginLoop(double maxSeconds);
    /// One pass of the window loop: handles the events, runs the frames that are due and presents
    /// the last; returns how many ran.
    int RunLoopPass();
    /// Runs the fixed-step frames the accumulated real time calls for (at most a few); returns
    /// how many ran.
    int RunDueFrames();
    /// Sleeps until the next frame's deadline at the engine's target frame rate, if it is ahead.
    void WaitForNextFrame(int ran);
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event, bool down);
    /// A mouse position in window points → screen pixels, origin bottom-left.
    struct Point {
        float x, y;
    };
    Point ToScreen(int windowX, int windowY) const;
    void ApplyFullscreen(bool fullscreen);
    void RefreshScreen();
    void ShowIcon();

    Settings settings_;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    bool running_ = false;
    bool minimised_ = false;  // nothing is drawn while the window is minimised
    int windowedWidth_ = 0;   // the window's size before it went full screen, points
    int windowedHeight_ = 0;
    std::function<void(bool)> focusHandler_;
    FramePacer pacer_;
    FixedStepClock stepClock_;
    std::function<bool(Key)> keyFilter_;
    std::function<void()> frameHook_;
    long long frames_ = 0;     // frames run by the loop so far
    double maxSeconds_ = 0.0;  // unscaled game seconds after which the loop ends; 0: never
    FramePacer::Clock::time_point last_{};
    platform::Image32 icon_;
    bool iconShown_ = false;
    std::unique_ptr<platform::RenderTarget> target_;  // outlives the engine, whose module draws on it
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace platform
