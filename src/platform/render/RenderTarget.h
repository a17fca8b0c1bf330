#pragma once

#include <cstdint>
#include <memory>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace platform {

/// A rectangle of output pixels, origin top-left.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};

/// Where frames are drawn: an SDL renderer — a window's, or the software renderer of an
/// offscreen surface — and the screen rectangle inside its output, letterboxed to the game's
/// aspect. It owns the renderer and the surface it is given.
class RenderTarget {
public:
    /// Takes over a renderer and, for a software target, the surface it draws into (null for a
    /// window's renderer).
    RenderTarget(SDL_Renderer* renderer, SDL_Surface* surface);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// An offscreen software target of width × height pixels whose screen is the whole surface;
    /// null (logged) when SDL refuses.
    static std::unique_ptr<RenderTarget> CreateOffscreen(int width, int height);

    /// The SDL renderer frames are drawn with.
    SDL_Renderer* Renderer() const { return renderer_; }
    /// The pixels a software target draws into (an offscreen surface, or the window's own
    /// framebuffer when its renderer is SDL's software one); null when they live on the GPU.
    SDL_Surface* Surface() const;
    /// Draws frames straight into window's framebuffer, for a window whose renderer is SDL's
    /// software renderer: the engine's own rasterizer and pre-scaled sprites then serve it, as
    /// they serve offscreen targets, instead of SDL's generic scaling blits.
    void DrawIntoWindowFramebuffer(SDL_Window* window) { window_ = window; }
    /// The renderer's output size in pixels (the drawable size of a high-DPI window).
    void OutputSize(int& width, int& height) const;

    /// Places the screen: the largest rectangle of aspect width:height centred in the output,
    /// and tells Screen its size in pixels.
    void FitScreen(int aspectWidth, int aspectHeight);
    /// The screen rectangle in output pixels.
    PixelBox ScreenBox() const { return screen_; }

    /// Starts a frame: the output black, then drawing limited to the screen rectangle. When the
    /// screen will be painted over anyway (screenCovered), only the letterbox bars are cleared.
    void BeginFrame(bool screenCovered = false);

private:
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    SDL_Window* window_ = nullptr;
    PixelBox screen_;
};

}  // namespace platform
