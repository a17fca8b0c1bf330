#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/SpriteLook.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

/// Sprites already scaled, turned, tinted and filled for one renderer, kept so that each draw is
/// a plain copy of a texture at its own size: the one kind of copy SDL's software renderer does
/// fast (scaling, turning or tinting at copy time costs it several times more). The least
/// recently drawn go first when the cache holds more bytes than its bound (between frames). A
/// filled look (a ring emptying as a timer runs) is cut from the sprite's unfilled image, made
/// once, instead of being made anew at every step of its fill, and is kept only while it is drawn.
class SpriteVariantCache {
public:
    /// A sprite ready to copy; its centre is the centre of the sprite's rectangle.
    struct Variant {
        SDL_Texture* texture = nullptr;  ///< for renderers that draw textures
        Image32 pixels;                  ///< for software targets, which copy pixels themselves
        int width = 0;                   ///< pixels
        int height = 0;                  ///< pixels
    };

    /// Variants for renderer as textures, or (keepPixels) as pixels for a software target.
    SpriteVariantCache(SDL_Renderer* renderer, bool keepPixels, std::size_t byteBudget = kDefaultByteBudget);
    ~SpriteVariantCache();
    SpriteVariantCache(const SpriteVariantCache&) = delete;
    SpriteVariantCache& operator=(const SpriteVariantCache&) = delete;

    /// The variant, made now when missing; null when SDL refuses the texture. It stays valid
    /// until the next Trim.
    const Variant* Get(const Sprite& sprite, const SpriteLook& look);
    /// The variant when it is kept, else null; noted as drawn this frame. Several threads may
    /// look at once, while nothing is made or trimmed.
    const Variant* Find(const Sprite& sprite, const SpriteLook& look) const;
    /// Lets the least recently drawn go until the cache is within its budget (between frames,
    /// so that nothing queued for drawing goes away).
    void Trim();

    /// Bytes the cache may hold between frames (images and their bookkeeping), from the next
    /// Trim on.
    void SetByteBudget(std::size_t bytes) { byteBudget_ = bytes; }
    std::size_t ByteBudget() const { return byteBudget_; }
    static constexpr std::size_t kDefaultByteBudget = 64u << 20;
    /// Bytes held now: every kept image (a texture counted as its pixels) and its bookkeeping,
    /// and the unfilled images that filled looks are cut from.
    std::size_t Bytes() const { return bytes_; }
    /// Variants kept.
    std::size_t Count() const { return entries_.size(); }
    /// Bytes of the kept variants drawn in the last `frames` frames, the one under way (since the
    /// last Trim) included: what the drawing comes back to, beside what the cache holds until its
    /// bound needs the room.
    std::size_t BytesDrawnWithin(std::uint64_t frames) const;
    /// Variants made since the cache was created (filled looks cut from a kept image included).
    std::uint64_t MadeCount() const { return made_; }

private:
    struct Key {
        std::uint64_t serial;
        SpriteLook look;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return key.look.Hash() ^ (key.serial * 0x9e3779b97f4a7c15ull); }
    };
    struct Entry {
        Entry(const Key& made, Variant&& image, std::uint64_t frame)
            : key(made), variant(std::move(image)), lastDrawn(frame) {}
        Key key;
        Variant variant;
        mutable std::atomic<std::uint64_t> lastDrawn;  ///< the frame (Trims so far) it was last drawn in
    };
    /// What filled looks of one sprite at one size and turn are cut from.
    struct FillSource {
        Image32 whole;
        std::vector<std::uint16_t> steps;
        std::uint64_t lastUse = 0;
    };
    Image32 Make(const Sprite& sprite, const SpriteLook& look);
    Image32 MakeFilled(const Sprite& sprite, const SpriteLook& look);
    static std::size_t EntryBytes(const Variant& variant);
    /// Lets one go.
    void Erase(std::list<Entry>::iterator entry);
    /// Lets one go that is no longer in filled_ (or never was).
    void EraseListed(std::list<Entry>::iterator entry);
    static std::size_t SourceBytes(const FillSource& source);

    SDL_Renderer* renderer_;
    bool keepPixels_;
    std::size_t byteBudget_;
    std::size_t bytes_ = 0;
    std::uint64_t made_ = 0;
    std::uint64_t uses_ = 0;
    std::uint64_t frame_ = 0;
    std::unordered_map<Key, FillSource, KeyHash> fillSources_;
    std::list<Entry> entries_;                        // most recently made first
    std::vector<std::list<Entry>::iterator> filled_;  // the entries of filled looks
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace platform
