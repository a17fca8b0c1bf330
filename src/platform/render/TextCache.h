#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/render/FontLibrary.h"
#include "platform/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

/// Strings rendered by SDL_ttf, kept by text, pixel size, weight and alignment so that a label
/// that does not change costs one copy a frame. The colour is not part of what is rendered: a
/// software target tints the kept string as it copies it, other renderers get a texture per
/// colour made from the kept string without SDL_ttf, so a label that fades or walks through
/// colours is never rendered again. The least recently drawn go first when more than the cap are
/// kept.
class TextCache {
public:
    /// A string as SDL_ttf renders it in white: its alpha is the ink's coverage.
    struct Rendered {
        Image32 pixels;
        int width = 0;   ///< pixels
        int height = 0;  ///< pixels
    };

    /// Strings for renderer; keepPixels: a software target, which copies pixels itself and needs
    /// no textures.
    TextCache(SDL_Renderer* renderer, FontLibrary& fonts, bool keepPixels, std::size_t capacity = 512);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The rendered string (lines split at '\n', aligned by alignment: 0 left, 1 centre, 2
    /// right), or null for empty text or a missing font.
    const Rendered* Get(const std::string& text, int pixelSize, bool bold, int alignment);
    /// The string's texture in color (0xAARRGGBB), for renderers that draw textures; null when
    /// Get is, when the colour is clear, or when SDL refuses the texture.
    SDL_Texture* Texture(const std::string& text, int pixelSize, bool bold, int alignment, std::uint32_t color);
    /// The pixel of a rendered string in color, exactly as SDL_ttf renders it in that colour with
    /// its alpha scaled by the colour's: the ink's colour, the coverage scaled by the alpha.
    static std::uint32_t Tinted(std::uint32_t whitePixel, std::uint32_t color) {
        const std::uint32_t alpha = color >> 24;
        std::uint32_t coverage = whitePixel >> 24;
        if (alpha < 255) coverage = (coverage * alpha + 127) / 255;
        return coverage << 24 | (color & 0x00ffffffu);
    }
    /// Lets the least recently drawn go until at most the capacity are kept (between frames, so
    /// that nothing queued for drawing goes away).
    void Trim();

    /// Strings kept.
    std::size_t Count() const { return entries_.size(); }
    /// Strings rendered by SDL_ttf, and textures coloured, since the cache was created.
    std::uint64_t MadeCount() const { return made_; }

private:
    struct Key {
        std::string text;
        int pixelSize;
        bool bold;
        int alignment;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        Rendered rendered;
        /// Textures of this string by colour, for renderers that draw textures.
        std::unordered_map<std::uint32_t, SDL_Texture*> textures;
    };
    Entry* Find(const std::string& text, int pixelSize, bool bold, int alignment);
    Rendered Render(const Key& key);
    SDL_Texture* Colour(const Rendered& rendered, std::uint32_t color);
    static void DestroyTextures(Entry& entry);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    bool keepPixels_;
    std::size_t capacity_;
    std::uint64_t made_ = 0;
    std::list<Entry> entries_;  // most recently drawn first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace platform
