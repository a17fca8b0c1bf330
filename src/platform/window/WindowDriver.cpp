/*
 * Drives the engine from an SDL window. Open makes the window, renderer and render target, Start
 * gives that target to the engine setup, and Run or the browser entry then repeats one loop pass.
 * A pass handles the waiting events first, so their input is queued before its frames run, then
 * feeds the real time since the last pass to the step clock, runs the fixed steps that are due and
 * presents once. Mouse positions are converted through the target's letterboxed box, so size
 * changes refit it.
 */
#include "platform/window/WindowDriver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/window/internal/X11Watch.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/window/Application.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderTarget.h"
#include "platform/services/UrlOpener.h"

namespace platform {
namespace {

using platform::Key;

// Both Enter keys become one Key, and so do both Alts. A code without a case gives nullopt, which
// HandleKey does not queue.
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
        case SDLK_BACKSPACE: return Key::Backspace;
        default: return std::nullopt;
    }
}

/// True when renderer draws through OpenGL that a CPU rasterizer (llvmpipe, softpipe, swrast)
/// carries out; false for a GPU and for every other renderer.
bool OnSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // The prefix test takes in SDL's opengl, opengles and opengles2 renderers, and keeps
    // glGetString from being called where there is no GL context to answer.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string glRenderer(reinterpret_cast<const char*>(name));
    platform::Log::Info("GL renderer: " + glRenderer);
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (glRenderer.find(software) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

WindowDriver::WindowDriver() : WindowDriver(Settings{}) {}

WindowDriver::WindowDriver(Settings settings) : settings_(std::move(settings)) {
    engine_ = std::make_unique<platform::Engine>();
}

// Order matters: the engine's module draws on the target, so the engine goes first, then the
// target, then the window its renderer belongs to, and the video subsystem last. The checks let a
// driver whose Open() failed halfway, or was never called, clean up just what it made.
WindowDriver::~WindowDriver() {
    engine_.reset();
    if (X11Watch::DisplayLost()) {
        // The X connection is gone: SDL would wait forever for the server to confirm the window's
        // end. The window, renderer and connection go with the process.
        (void)target_.release();
        return;
    }
    target_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The target is made only after every step that can fail the opening, so a non-null target_ tells
// Run that it succeeded. On failure, what was already made stays in the members for the
// destructor.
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
    SDL_SetWindowMinimumSize(window_, settings_.width / 4, settings_.height / 4);
    ShowIcon();
    // Only the accelerated attempt asks for vsync; with a software renderer the rate is held by
    // WaitForNextFrame.
    const Uint32 vsync = settings_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (renderer && OnSoftwareGl(renderer)) {
        // GL drawn by the CPU (Mesa's llvmpipe on a machine without a GPU) costs several times
        // what our own software rasterizer does for the same frame: use that instead.
        platform::Log::Info("The GL renderer rasterizes on the CPU; drawing with our own software renderer");
        // SDL allows a window one renderer at a time, so the GL one must go first. The hint stops
        // SDL from putting the software picture on the window through an accelerated renderer,
        // which could bring the slow GL path back.
        SDL_DestroyRenderer(renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        platform::Log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
        renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        platform::Log::Error(std::string("No renderer for the window: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    platform::Log::Info(std::string("Window renderer: ") + (info.name ? info.name : "?"));
    target_ = std::make_unique<platform::RenderTarget>(renderer, nullptr);
    if (info.flags & SDL_RENDERER_SOFTWARE) target_->DrawIntoWindowFramebuffer(window_);
    X11Watch::Watch(window_);
    RefreshScreen();
    return true;
}

void WindowDriver::SetIcon(platform::Image32 icon) {
    icon_ = std::move(icon);
    if (window_) ShowIcon();
}

void WindowDriver::ShowIcon() {
    // SDL reads width times height pixels through a bare pointer, so a shorter buffer would be
    // read past its end. A 32x32 icon must hold 1024 pixels, with 128 bytes to a row. Widening
    // before the multiplication keeps large sizes from overflowing int.
    if (icon_.width <= 0 || icon_.height <= 0 ||
        icon_.pixels.size() != static_cast<std::size_t>(icon_.width) * static_cast<std::size_t>(icon_.height)) {
        return;
    }
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon_.pixels.data(), icon_.width, icon_.height, 32,
                                                              icon_.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        platform::Log::Warning(std::string("No window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    iconShown_ = true;
    platform::Log::Info("Window icon: " + std::to_string(icon_.width) + "x" + std::to_string(icon_.height));
}

void WindowDriver::Start(const EngineSetup& setup) {
    platform::Input::Reset();
    platform::Application::Reset();
    platform::UrlOpener::SetDesktopAvailable(true);
    if (setup.prepareArt) setup.prepareArt();
    setup.Apply(*engine_, target_.get());
    engine_->LoadScene();
}

void WindowDriver::RefreshScreen() {
    if (target_) target_->FitScreen(settings_.width, settings_.height);
}

long long WindowDriver::Run(double maxSeconds) {
    if (!target_) return 0;
    BeginLoop(maxSeconds);
    while (running_) {
        const int ran = RunLoopPass();
        if (running_) WaitForNextFrame(ran);
    }
    return frames_;
}

// Sets running_ itself, so a Quit() made before the loop starts has no effect. Taking the time
// here keeps the loading done in Start from counting as time to catch up on.
void WindowDriver::BeginLoop(double maxSeconds) {
    running_ = true;
    frames_ = 0;
    maxSeconds_ = maxSeconds;
    last_ = FramePacer::Clock::now();
}

int WindowDriver::RunLoopPass() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    if (X11Watch::WindowLost()) {
        // Destroyed by another X client rather than closed: quit all the same.
        platform::Log::Warning("The window was destroyed from outside: quitting");
        running_ = false;
    }
    if (!running_) return 0;
    if (const int request = platform::Application::TakeFullscreenRequest(); request >= 0) ApplyFullscreen(request == 1);

    const FramePacer::Clock::time_point now = FramePacer::Clock::now();
    stepClock_.Advance(std::chrono::duration<double>(now - last_).count());
    last_ = now;
    // May be zero: with a 1/60 s step and passes 1/120 s apart, the first leaves about 8.3 ms in
    // the clock, under the 12.5 ms it needs, and the second brings it to 16.7 ms, so one frame
    // runs every other pass. With none, the present is skipped and the last picture stays, but the
    // frame hook is still called.
    const int ran = RunDueFrames();
    frames_ += ran;
    if (frameHook_) frameHook_();
    if (ran > 0) SDL_RenderPresent(target_->Renderer());
    if (maxSeconds_ > 0.0 && engine_->UnscaledTime() >= maxSeconds_) running_ = false;
    if (platform::Application::QuitRequested()) running_ = false;
    return ran;
}

#ifdef __EMSCRIPTEN__
void WindowDriver::RunInBrowser() {
    if (!target_) return;
    BeginLoop(0.0);
    // The browser calls one pass per display frame; the simulation keeps its fixed step through
    // the step clock as on the desktop. The call never returns: main's stack is given up, so the
    // driver must live on the heap.
    emscripten_set_main_loop_arg([](void* driver) { static_cast<WindowDriver*>(driver)->RunLoopPass(); }, this, 0, 1);
}
#endif

int WindowDriver::RunDueFrames() {
    stepClock_.SetStep(engine_->FixedFrameStep());
    int ran = 0;
    platform::RenderModule* render = engine_->Module<platform::RenderModule>();
    // Checking running_ each time lets a Quit() from inside a frame drop the remaining steps.
    // After 50 ms at 1/60 s three steps are due: the first two leave 33 ms and 17 ms and go
    // undrawn, the third leaves nothing and is drawn. LastStepOfFrame looks at what Step left
    // over, so it must be asked after it.
    while (running_ && stepClock_.Step()) {
        // Only the last frame before the present is seen, so only that one is drawn.
        if (render) render->SetDrawing(stepClock_.LastStepOfFrame() && !minimised_);
        engine_->RunFrame(engine_->FixedFrameStep());
        platform::Application::FrameDone();
        ++ran;
    }
    return ran;
}

void WindowDriver::WaitForNextFrame(int ran) {
    // The pacer stores zero for any rate that is not positive, so a negative target must be
    // clamped to compare equal. Otherwise SetFrameRate would run on every pass, and each call
    // throws away the running deadline that keeps late wake-ups from adding up. At 60 frames per
    // second, a pass that ends 6 ms after the last deadline waits about 10.7 ms.
    const int target = std::max(engine_->TargetFrameRate(), 0);
    if (target != pacer_.FrameRate()) pacer_.SetFrameRate(target);
    // A present that waited for the display leaves little or nothing to wait for here.
    const FramePacer::Clock::duration wait = pacer_.TimeToWait(FramePacer::Clock::now());
    if (wait > FramePacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
    else if (ran == 0) SDL_Delay(1);  // nothing was due: do not spin
}

void WindowDriver::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event); break;
        case SDL_KEYDOWN: HandleKey(event, true); break;
        case SDL_KEYUP: HandleKey(event, false); break;
        case SDL_TEXTINPUT: platform::Input::QueueText(event.text.text); break;
        case SDL_MOUSEMOTION: {
            const Point at = ToScreen(event.motion.x, event.motion.y);
            platform::Input::QueuePointerMove({at.x, at.y});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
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
            if (focusHandler_) focusHandler_(focused);
            break;
        }
#ifdef __EMSCRIPTEN__
        case SDL_WINDOWEVENT_HIDDEN:
            // A page put in the background (another tab, the phone's home screen) pauses a run
            // as losing the focus does; the browser stops calling the loop until it is back.
            platform::Application::ReportFocus(false);
            if (focusHandler_) focusHandler_(false);
            break;
#endif
        case SDL_WINDOWEVENT_MINIMIZED:
            // Nothing is seen: the game runs on, undrawn.
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            minimised_ = false;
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
    if (event.key.repeat) return;
    const SDL_Keycode code = event.key.keysym.sym;
    // The filter sees mapped keys only. A press it takes also skips the full-screen toggle below,
    // but its release is still queued, so Input can get a release without a press.
    if (const auto key = KeyOf(code); key && down && keyFilter_ && keyFilter_(*key)) return;
    if (const auto key = KeyOf(code)) {
        if (down) platform::Input::QueueKeyDown(*key);
        else platform::Input::QueueKeyUp(*key);
    }
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    if (down && (code == SDLK_F11 || (enter && (event.key.keysym.mod & KMOD_ALT) != 0))) {
        ApplyFullscreen(!platform::Application::Fullscreen());
    }
}

// Window y grows downwards and screen y upwards, hence the final flip. In a 540x960 window with
// 1080x1920 drawable pixels and a screen filling them, the click (270, 240) scales to (540, 480)
// and becomes (540, 1440). Nothing is clamped: a click on the bars gives a point outside the
// screen.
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

void WindowDriver::SetTitle(const std::string& title) {
    settings_.title = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

// Undoes ToScreen by the reverse steps: flip y, add the box's offset, then scale pixels to points,
// so (540, 1440) in its example returns to (270, 240). Needs the window and target that Open()
// makes.
platform::Vec2 WindowDriver::ScreenToWindow(platform::Vec2 screen) const {
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    int outputWidth = 1;
    int outputHeight = 1;
    target_->OutputSize(outputWidth, outputHeight);
    const float toPointsX = static_cast<float>(windowWidth) / static_cast<float>(std::max(outputWidth, 1));
    const float toPointsY = static_cast<float>(windowHeight) / static_cast<float>(std::max(outputHeight, 1));
    const platform::PixelBox box = target_->ScreenBox();
    const float x = (screen.x + static_cast<float>(box.x)) * toPointsX;
    const float y = (static_cast<float>(box.height) - screen.y + static_cast<float>(box.y)) * toPointsY;
    return {x, y};
}

void WindowDriver::ApplyFullscreen(bool fullscreen) {
    // Besides saving work, this keeps a repeated request from storing the full-screen size as the
    // windowed one, which is read just below while the window still has it.
    if (fullscreen == platform::Application::Fullscreen()) return;
    if (fullscreen) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    // The desktop variant keeps the display's mode. A refusal returns before the report, so
    // Application's state still matches the window and the next toggle tries again.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        platform::Log::Warning(std::string("Full screen refused: ") + SDL_GetError());
        return;
    }
    // Not every window manager (or none at all) gives the window its old size back.
    if (!fullscreen && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    platform::Application::ReportFullscreen(fullscreen);
    RefreshScreen();
}

}  // namespace platform
