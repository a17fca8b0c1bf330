/*
 * Saves images as PNG files and loads image files into tightly packed RGB bytes. Both Save
 * overloads first compare the pixel count with the stated size, then wrap the pixels in an SDL
 * surface without copying them, and SaveSurface writes and frees it. Load goes the other way: it
 * decodes, converts to 24-bit RGB and copies the rows out. Failures are logged and reported
 * through the return value.
 */
#include "platform/render/Png.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

namespace {

/// Writes a surface that borrows the caller's pixels; logs why when it cannot.
bool SaveSurface(const std::string& path, SDL_Surface* surface) {
    // Takes ownership of the surface. A null one means its creation failed in the caller, so SDL
    // holds the reason.
    if (!surface) {
        Log::Error("Cannot save " + path + ": " + SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    // Frees only the surface header, as the pixels belong to the image, and does so whether or not
    // the write succeeded.
    SDL_FreeSurface(surface);
    if (!saved) Log::Error("Cannot save " + path + ": " + IMG_GetError());
    return saved;
}

// Counts elements rather than bytes: a 4 by 2 image needs 24 entries at three per pixel, or 8 when
// one entry holds a whole pixel. This check must come before a surface is made, because SDL reads
// as many rows as the size claims.
bool SizeMatches(const std::string& path, int width, int height, std::size_t have, std::size_t perPixel) {
    const std::size_t expected =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * perPixel;
    if (width > 0 && height > 0 && have == expected) return true;
    Log::Error("Cannot save " + path + ": the image is empty or its size does not match its pixels");
    return false;
}

}  // namespace

bool Png::Save(const std::string& path, const RgbImage& image) {
    if (!SizeMatches(path, image.width, image.height, image.bytes.size(), 3)) return false;
    // SDL only reads the bytes; the surface borrows them for the call.
    return SaveSurface(path, SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.bytes.data()), image.width,
                                                                image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24));
}

bool Png::Save(const std::string& path, const Image32& image) {
    if (!SizeMatches(path, image.width, image.height, image.pixels.size(), 1)) return false;
    // ARGB8888 is a packed format, so it matches 0xAARRGGBB integers whatever the byte order of
    // the machine.
    return SaveSurface(path, SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width,
                                                                image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888));
}

std::optional<RgbImage> Png::Load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Warning("Cannot read image " + path + ": " + IMG_GetError());
        return std::nullopt;
    }
    // Files arrive in many pixel formats; converting to one lets the copy below assume three bytes
    // per pixel. Alpha is dropped here. The result is a new surface, so the decoded one can be
    // freed at once.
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
    // Copied row by row because SDL may pad rows: five pixels take 15 bytes, but the pitch can be
    // 16. The output has no padding.
    for (int y = 0; y < rgb->h; ++y) {
        std::memcpy(image.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb->w) * 3,
                    static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch,
                    static_cast<std::size_t>(rgb->w) * 3);
    }
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace platform
