/*
 * Wraps an SDL renderer and works out which part of its output a frame may use. FitScreen computes
 * the letterboxed rectangle and publishes its size to Screen, and BeginFrame then clears the
 * output and sets that rectangle as the viewport. Until FitScreen runs, the rectangle is the whole
 * output and Screen has not been told of it.
 */
#include "platform/render/RenderTarget.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace platform {

RenderTarget::RenderTarget(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
    int width = 0;
    int height = 0;
    OutputSize(width, height);
    screen_ = {0, 0, width, height};
}

RenderTarget::~RenderTarget() {
    // The renderer goes first, because a software renderer still refers to the surface it draws
    // into.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<RenderTarget> RenderTarget::CreateOffscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("Cannot make an offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("Cannot make a software renderer: ") + SDL_GetError());
        // No RenderTarget owns the surface yet, so it is freed by hand here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto target = std::make_unique<RenderTarget>(renderer, surface);
    // The aspect equals the surface's own, so the rectangle covers it all; the call is needed to
    // give Screen its size.
    target->FitScreen(width, height);
    return target;
}

SDL_Surface* RenderTarget::Surface() const {
    if (surface_) return surface_;
    // The framebuffer is made again after a resize; SDL's software renderer draws into whichever
    // is current, and so does the rasterizer.
    return window_ ? SDL_GetWindowSurface(window_) : nullptr;
}

void RenderTarget::OutputSize(int& width, int& height) const {
    width = 0;
    height = 0;
    // When SDL cannot answer, the surface's size stands in, and without a surface the result is 0
    // by 0.
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &width, &height) == 0) return;
    if (surface_) {
        width = surface_->w;
        height = surface_->h;
    }
}

void RenderTarget::FitScreen(int aspectWidth, int aspectHeight) {
    int outputWidth = 0;
    int outputHeight = 0;
    OutputSize(outputWidth, outputHeight);
    if (aspectWidth <= 0 || aspectHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        // At least one pixel each way, so code dividing by the screen size does not meet zero.
        screen_ = {0, 0, std::max(outputWidth, 1), std::max(outputHeight, 1)};
    } else {
        // 64-bit products: a huge output times the aspect would overflow int.
        const long long byWidth = static_cast<long long>(outputWidth) * aspectHeight;
        const long long byHeight = static_cast<long long>(outputHeight) * aspectWidth;
        int width = outputWidth;
        int height = outputHeight;
        // Cross products compare the two aspects without rounding. For 16:9, an output of
        // 2560x1080 gives 23040 > 17280, so the width becomes 17280 / 9 = 1920 with bars of 320 at
        // the sides; 1920x1200 gives 17280 < 19200, so the height becomes 1080 with bars of 60.
        if (byWidth > byHeight) width = static_cast<int>(byHeight / aspectHeight);
        else height = static_cast<int>(byWidth / aspectWidth);
        width = std::max(width, 1);
        height = std::max(height, 1);
        screen_ = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
    }
    Screen::SetSize(screen_.width, screen_.height);
}

void RenderTarget::BeginFrame(bool screenCovered) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Without blending, the clear colour replaces the old pixels.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    int width = 0;
    int height = 0;
    OutputSize(width, height);
    const bool bars = screen_.x != 0 || screen_.y != 0 || screen_.width != width || screen_.height != height;
    // A window's back buffer holds nothing dependable after a present, so it is always cleared.
    if (!screenCovered || bars || !surface_) SDL_RenderClear(renderer_);
    const SDL_Rect viewport{screen_.x, screen_.y, screen_.width, screen_.height};
    SDL_RenderSetViewport(renderer_, &viewport);
}

}  // namespace platform
