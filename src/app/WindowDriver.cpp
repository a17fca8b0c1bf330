/*
 * Runs the engine in an SDL window: it turns SDL events into queued input and window state, and
 * elapsed time into fixed-length engine frames. The calls go in the order Open, Start, Run; Open
 * makes the render target that Start hands to the engine setup and that Run and the pointer
 * conversion need. Run loops over events, full-screen requests, due frames and presenting until
 * running_ is cleared. Full-screen changes from the keyboard and from the game both pass through
 * ApplyFullscreen, which keeps the state in Application in step with the window.
 */
#include "app/WindowDriver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Application.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SpriteFactory.h"
#include "platform/services/UrlOpener.h"

namespace vellix {
namespace {

using platform::Key;

/// Frames the accumulator may run for one display frame; past that the backlog is dropped, so a
/// stall (a dragged window) never makes the game race to catch up.
constexpr int kMostFramesPerDisplayFrame = 5;

// Maps key codes, which follow the keyboard layout, and not physical positions. Both Enter keys
// and both Alt keys fold into one key each; a code without a match gives nullopt, and HandleKey
// then queues nothing.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_s: return Key::S;
        case SDLK_a: return Key::A;
        case SDLK_q: return Key::Q;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_F11: return Key::F11;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_LALT:
        case SDLK_RALT: return Key::Alt;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return std::nullopt;
    }
}

}  // namespace

WindowDriver::WindowDriver() : WindowDriver(Settings{}) {}

WindowDriver::WindowDriver(Settings settings) : settings_(std::move(settings)) {
    engine_ = std::make_unique<platform::Engine>();
}

WindowDriver::~WindowDriver() {
    // The order matters: the engine was set up with a raw pointer to the target, and the target
    // draws through the window's renderer, so each goes before what it depends on.
    engine_.reset();
    target_.reset();
    if (window_) SDL_DestroyWindow(window_);
    // SDL counts subsystem starts, so this runs only if Open's own start succeeded.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Each failure is logged and returns false at once, leaving what was already made to the
// destructor. target_ is set only near the end, so after a failed Open, Run returns 0 without
// looping.
bool WindowDriver::Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        platform::Log::Error(std::string("No window: SDL video did not start: ") + SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings_.width,
                               settings_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        platform::Log::Error(std::string("No window: ") + SDL_GetError());
        return false;
    }
    // A quarter of the configured size in each direction: 800 by 600 allows shrinking to 200 by
    // 150.
    SDL_SetWindowMinimumSize(window_, settings_.width / 4, settings_.height / 4);
    const Uint32 vsync = settings_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer) {
        platform::Log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
        // The fallback does not ask for vsync; Run still keeps the game's speed, since it counts
        // elapsed time and not presented frames.
        renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        platform::Log::Error(std::string("No renderer for the window: ") + SDL_GetError());
        return false;
    }
    // Zeroed first, so the name is null and logs as "?" if the query fails.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    platform::Log::Info(std::string("Window renderer: ") + (info.name ? info.name : "?"));
    target_ = std::make_unique<platform::RenderTarget>(renderer, nullptr);
    RefreshScreen();
    return true;
}

// LoadScene comes last, so the scene is built on an engine that already has its setup applied,
// with sprites generated and the shared input and application state reset.
void WindowDriver::Start(const EngineSetup& setup) {
    platform::Input::Reset();
    platform::Application::Reset();
    platform::UrlOpener::SetDesktopAvailable(true);
    platform::SpriteFactory::GenerateAll();
    setup.Apply(*engine_, target_.get());
    engine_->LoadScene();
}

void WindowDriver::RefreshScreen() {
    // The size passed is the configured one, not the window's current one, so the fit has to be
    // repeated whenever the window's output changes.
    if (target_) target_->FitScreen(settings_.width, settings_.height);
}

long long WindowDriver::Run(double maxSeconds) {
    if (!target_) return 0;
    running_ = true;
    long long frames = 0;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double accumulator = 0.0;
    while (running_) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Handle(event);
        // A negative value means that nothing was requested, 1 asks for full screen and any other
        // value for the window.
        if (const int request = platform::Application::TakeFullscreenRequest(); request >= 0) ApplyFullscreen(request == 1);
        // Leaves before another frame is run when an event has just asked to quit.
        if (!running_) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        // A single pass counts for at most a quarter of a second. After a 3 s stall with a step of
        // 0.02 s, 0.25 s are added, five frames use 0.1 s and the remaining 0.15 s are dropped
        // below.
        accumulator += std::min(static_cast<double>(now - last) / ticksPerSecond, 0.25);
        last = now;
        const double step = engine_->FixedFrameStep();
        int ran = 0;
        while (accumulator >= step && ran < kMostFramesPerDisplayFrame) {
            engine_->RunFrame(static_cast<float>(step));
            platform::Application::FrameDone();
            accumulator -= step;
            ++ran;
        }
        if (ran == kMostFramesPerDisplayFrame) accumulator = 0.0;
        frames += ran;
        // Presents only when a new frame was run; otherwise the thread sleeps for about a
        // millisecond instead of spinning until the next step is due.
        if (ran > 0) SDL_RenderPresent(target_->Renderer());
        else SDL_Delay(1);
        // Compared with the engine's clock, not with SDL's counter, and only after a whole batch
        // of frames, so the run can end slightly past the limit.
        if (maxSeconds > 0.0 && engine_->UnscaledTime() >= maxSeconds) running_ = false;
    }
    return frames;
}

void WindowDriver::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event); break;
        case SDL_KEYDOWN: HandleKey(event, true); break;
        case SDL_KEYUP: HandleKey(event, false); break;
        case SDL_MOUSEMOTION: {
            const Point at = ToScreen(event.motion.x, event.motion.y);
            platform::Input::QueuePointerMove({at.x, at.y});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Presses and releases of other buttons are both ignored, so the queued downs and ups
            // belong to the left button alone.
            if (event.button.button != SDL_BUTTON_LEFT) break;
            const Point at = ToScreen(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) platform::Input::QueuePointerDown({at.x, at.y});
            else platform::Input::QueuePointerUp({at.x, at.y});
            break;
        }
        default: break;
    }
}

void WindowDriver::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            platform::Application::ReportFocus(focused);
            // Called after Application has the new focus state, so the handler can already read it
            // there; the handler is optional.
            if (focusHandler_) focusHandler_(focused);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            // Nothing is seen: the game runs on, undrawn.
            if (auto* render = engine_->Module<platform::RenderModule>()) render->SetDrawing(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (auto* render = engine_->Module<platform::RenderModule>()) render->SetDrawing(true);
            RefreshScreen();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED: RefreshScreen(); break;
        case SDL_WINDOWEVENT_CLOSE: running_ = false; break;
        default: break;
    }
}

void WindowDriver::HandleKey(const SDL_Event& event, bool down) {
    // Repeats from a held key are dropped, so one press queues one key down and holding F11 does
    // not keep switching the screen mode.
    if (event.key.repeat) return;
    const SDL_Keycode code = event.key.keysym.sym;
    if (const auto key = KeyOf(code)) {
        if (down) platform::Input::QueueKeyDown(*key);
        else platform::Input::QueueKeyUp(*key);
    }
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    // F11 or Alt+Enter. The key has already been queued above, so the game sees the shortcut's
    // keys as well.
    if (down && (code == SDLK_F11 || (enter && (event.key.keysym.mod & KMOD_ALT) != 0))) {
        ApplyFullscreen(!platform::Application::Fullscreen());
    }
}

// Flips y so that it counts up from the bottom of the screen box. With a 400x300 window, an
// 800x600 output and a box at (100, 0) that is 600 high, the point (200, 75) becomes x = 200*2 -
// 100 = 300 and y = 600 - 75*2 = 450. Nothing is clamped: a point on the left bar gives a negative
// x.
WindowDriver::Point WindowDriver::ToScreen(int windowX, int windowY) const {
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    int outputWidth = 0;
    int outputHeight = 0;
    target_->OutputSize(outputWidth, outputHeight);
    // Window points → drawable pixels (more of them on a high-DPI screen) → the letterboxed screen.
    const float toPixelsX = static_cast<float>(outputWidth) / static_cast<float>(std::max(windowWidth, 1));
    const float toPixelsY = static_cast<float>(outputHeight) / static_cast<float>(std::max(windowHeight, 1));
    const platform::PixelBox screen = target_->ScreenBox();
    const float x = static_cast<float>(windowX) * toPixelsX - static_cast<float>(screen.x);
    const float yFromTop = static_cast<float>(windowY) * toPixelsY - static_cast<float>(screen.y);
    return {x, static_cast<float>(screen.height) - yFromTop};
}

void WindowDriver::ApplyFullscreen(bool fullscreen) {
    // Also protects the saved window size: a second request for full screen would otherwise store
    // the full-screen size as the one to go back to.
    if (fullscreen == platform::Application::Fullscreen()) return;
    if (fullscreen) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    // The desktop variant keeps the display's current resolution instead of switching its mode.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        platform::Log::Warning(std::string("Full screen refused: ") + SDL_GetError());
        return;
    }
    // Not every window manager (or none at all) gives the window its old size back.
    if (!fullscreen && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    // Reported only once SDL has accepted the change, because the keyboard toggle and the early
    // return above both rely on this state.
    platform::Application::ReportFullscreen(fullscreen);
    RefreshScreen();
}

}  // namespace vellix
