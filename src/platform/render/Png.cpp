/*
 * Saves RGB and ARGB images as PNG files and loads image files as tightly packed RGB. Both Save
 * overloads check the pixel count, wrap the caller's pixels in a surface and pass it to
 * SaveSurface, which encodes into a MemoryStream before WriteFile touches the path. Failures are
 * logged and come back as false, or as an empty optional from Load. Load converts to RGB24, so
 * transparency in a file is not kept.
 */
#include "platform/render/Png.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/prefs/DataFile.h"

namespace platform {

namespace {

/// An SDL stream into a growing buffer, so the PNG is encoded whole before any byte reaches a file.
struct MemoryStream {
    std::string bytes;
    // May lie beyond the end of bytes after a seek; the next write fills the gap.
    std::size_t position = 0;

    // SDL's callbacks are plain function pointers, so the lambdas cannot capture and instead find
    // their stream through the pointer Open stores in data1.
    static MemoryStream& Of(SDL_RWops* context) { return *static_cast<MemoryStream*>(context->hidden.unknown.data1); }

    // The context points back at this object, which must stay in place until the context is
    // closed. Returns null when SDL cannot allocate one.
    SDL_RWops* Open() {
        SDL_RWops* context = SDL_AllocRW();
        if (!context) return nullptr;
        context->type = SDL_RWOPS_UNKNOWN;
        context->hidden.unknown.data1 = this;
        context->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(Of(c).bytes.size()); };
        context->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
            MemoryStream& stream = Of(c);
            const Sint64 base = whence == RW_SEEK_SET   ? 0
                                : whence == RW_SEEK_CUR ? static_cast<Sint64>(stream.position)
                                                        : static_cast<Sint64>(stream.bytes.size());
            // A target before the start is refused and leaves the position as it was. Seeking -4
            // from the end of 100 bytes gives 96.
            if (base + offset < 0) return -1;
            stream.position = static_cast<std::size_t>(base + offset);
            return base + offset;
        };
        // The stream is write-only, so reads report nothing read.
        context->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        context->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
            MemoryStream& stream = Of(c);
            const std::size_t length = size * count;
            // Grows only when the write passes the end, so bytes rewritten after a seek back keep
            // what follows them. With 10 bytes, position 8 and length 4, the buffer becomes 12.
            if (stream.bytes.size() < stream.position + length) stream.bytes.resize(stream.position + length);
            std::memcpy(stream.bytes.data() + stream.position, data, length);
            stream.position += length;
            // SDL expects the number of objects written, not bytes.
            return count;
        };
        // Frees only the context; the encoded bytes stay in the MemoryStream for SaveSurface to
        // write out.
        context->close = [](SDL_RWops* c) -> int {
            SDL_FreeRW(c);
            return 0;
        };
        return context;
    }
};

/// Writes the PNG bytes to path: a regular file (or a new one) is replaced whole, only once
/// every byte is on the disk, so a full disk leaves the old file as it was; anything else the
/// caller named (a device, a pipe) is written in place. Every write is checked.
bool WriteFile(const std::string& path, const std::string& bytes) {
    struct stat status {};
    // stat follows symbolic links, so a link is judged by its target. A path that cannot be
    // examined, such as a new file, counts as not special and goes to Replace.
    const bool special = ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
    std::string why;
    const bool written = special ? DataFile::WriteInPlace(path, bytes, why) : DataFile::Replace(path, bytes, 0644, why);
    if (!written) Log::Error("Cannot save " + path + ": " + why);
    return written;
}

/// Encodes a surface that borrows the caller's pixels and writes it; logs why when it cannot.
bool SaveSurface(const std::string& path, SDL_Surface* surface) {
    if (!surface) {
        Log::Error("Cannot save " + path + ": " + SDL_GetError());
        return false;
    }
    MemoryStream stream;
    SDL_RWops* context = stream.Open();
    // The final 1 has SDL_image close the context, so it is not closed again here. A null context
    // skips the encoding and ends in the same error branch.
    const bool encoded = context && IMG_SavePNG_RW(surface, context, 1) == 0 && !stream.bytes.empty();
    SDL_FreeSurface(surface);
    if (!encoded) {
        Log::Error("Cannot save " + path + ": " + IMG_GetError());
        return false;
    }
    return WriteFile(path, stream.bytes);
}

// perPixel counts elements of the caller's buffer: 3 for separate bytes, 1 for packed pixels. A 4
// × 2 RGB image must therefore hold 24.
bool SizeMatches(const std::string& path, int width, int height, std::size_t have, std::size_t perPixel) {
    // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
    // unsigned numbers.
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
    return SaveSurface(path,
                       SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.bytes.data()), image.width,
                                                          image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24));
}

bool Png::Save(const std::string& path, const Image32& image) {
    if (!SizeMatches(path, image.width, image.height, image.pixels.size(), 1)) return false;
    // ARGB8888 describes the bits of a 32-bit integer rather than the order of bytes in memory, so
    // it fits the packed pixels on any byte order.
    return SaveSurface(path,
                       SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width,
                                                          image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888));
}

std::optional<RgbImage> Png::Load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Warning("Cannot read image " + path + ": " + IMG_GetError());
        return std::nullopt;
    }
    // Whatever format the file had, the copy below can then count on three bytes per pixel.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    // Released before the result is checked, so the failure path does not leak it.
    SDL_FreeSurface(loaded);
    if (!rgb) {
        Log::Warning("Cannot read image " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    RgbImage image;
    image.width = rgb->w;
    image.height = rgb->h;
    image.bytes.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h) * 3);
    // Rows are copied one by one because SDL may pad them: at width 5 a row uses 15 bytes but
    // pitch can be 16, while the result has no gaps.
    for (int y = 0; y < rgb->h; ++y) {
        std::memcpy(image.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb->w) * 3,
                    static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch,
                    static_cast<std::size_t>(rgb->w) * 3);
    }
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace platform
