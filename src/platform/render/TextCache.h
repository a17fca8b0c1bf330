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

/// Strings rendered by SDL_ttf into textures, in their colour, kept by text, pixel size, weight
/// and colour so that a label that does not change costs one copy a frame. The least recently
/// drawn go first when more than the cap are kept.
class TextCache {
public:
    struct Rendered {
        SDL_Texture* texture = nullptr;  ///< for renderers that draw textures
        Image32 pixels;                  ///< for software targets, which copy pixels themselves
        int width = 0;                   ///< pixels
        int height = 0;                  ///< pixels
    };

    /// Strings for renderer as textures, or (keepPixels) as pixels for a software target.
    TextCache(SDL_Renderer* renderer, FontLibrary& fonts, bool keepPixels, std::size_t capacity = 512);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The rendered string (lines split at '\n', aligned by alignment: 0 left, 1 centre, 2
    /// right), or null for empty text or a missing font. color is 0xAARRGGBB.
    const Rendered* Get(const std::string& text, int pixelSize, bool bold, std::uint32_t color, int alignment);
    /// Lets the least recently drawn go until at most the capacity are kept (between frames, so
    /// that nothing queued for drawing goes away).
    void Trim();

    /// Strings kept.
    std::size_t Count() const { return entries_.size(); }

private:
    struct Key {
        std::string text;
        int pixelSize;
        bool bold;
        std::uint32_t color;
        int alignment;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        Rendered rendered;
    };
    Rendered Render(const Key& key);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    bool keepPixels_;
    std::size_t capacity_;
    std::list<Entry> entries_;  // most recently drawn first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace platform
