/*
 * Copies the screen rectangle of the running engine's render target from SDL into an RgbImage,
 * turning a missing render module or a failed read into a logged empty result.
 */
#include "platform/render/ScreenCapture.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderTarget.h"

namespace platform {

std::optional<RgbImage> ScreenCapture::ReadPixels() {
    RenderModule* module = RenderModule::Current();
    if (!module) {
        Log::Error("Screen capture: nothing is drawn in this run");
        return std::nullopt;
    }
    RenderTarget& target = module->Target();
    const PixelBox screen = target.ScreenBox();
    RgbImage image;
    image.width = screen.width;
    image.height = screen.height;
    // Rows are packed without padding, so 1280 × 720 takes 2,764,800 bytes and the pitch passed to
    // SDL is 3,840.
    image.bytes.resize(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height) * 3);
    // No rectangle: the renderer's viewport, which is the screen rectangle.
    if (SDL_RenderReadPixels(target.Renderer(), nullptr, SDL_PIXELFORMAT_RGB24, image.bytes.data(), screen.width * 3) !=
        0) {
        Log::Error(std::string("Screen capture failed: ") + SDL_GetError());
        return std::nullopt;
    }
    return image;
}

}  // namespace platform
