#include "platform/render/Png.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

bool Png::Save(const std::string& path, const RgbImage& image) {
    const std::size_t expected =
        static_cast<std::size_t>(std::max(image.width, 0)) * static_cast<std::size_t>(std::max(image.height, 0)) * 3;
    if (image.width <= 0 || image.height <= 0 || image.bytes.size() != expected) {
        Log::Error("Cannot save " + path + ": the image is empty or its size does not match its pixels");
        return false;
    }
    // SDL only reads the bytes; the surface borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.bytes.data()), image.width,
                                                              image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        Log::Error("Cannot save " + path + ": " + SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) Log::Error("Cannot save " + path + ": " + IMG_GetError());
    return saved;
}

std::optional<RgbImage> Png::Load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Warning("Cannot read image " + path + ": " + IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) {
        Log::Warning("Cannot read image " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    RgbImage image;
    image.width = rgb->w;
    image.height = rgb->h;
    image.bytes.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h) * 3);
    for (int y = 0; y < rgb->h; ++y) {
        std::memcpy(image.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb->w) * 3,
                    static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch,
                    static_cast<std::size_t>(rgb->w) * 3);
    }
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace platform
