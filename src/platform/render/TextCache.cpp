/*
 * Turns strings into white ARGB pixels, keeps them, and hands them out as they are or as coloured
 * textures. Get and Texture both go through Find, which looks the key up in index_ and moves a hit
 * to the front of entries_, or has Render make a new entry there. Texture then searches the
 * entry's own map of colours and lets Colour build a missing one from the white pixels. Find only
 * adds entries; Trim cuts the list back from its end, so the cache can stand above its capacity
 * until Trim is called.
 */
#include "platform/render/TextCache.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace platform {
namespace {

/// Colours kept per string for renderers that draw textures; a string that fades takes a new
/// colour every frame, so older ones are let go.
constexpr std::size_t kColoursPerString = 4;

// Any value other than 1 and 2 falls back to left.
int WrappedAlign(int alignment) {
    if (alignment == 1) return TTF_WRAPPED_ALIGN_CENTER;
    if (alignment == 2) return TTF_WRAPPED_ALIGN_RIGHT;
    return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

std::size_t TextCache::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string>{}(key.text);
    // Size and weight share one number with the weight in the lowest bit: 20 bold gives 41, 20
    // regular 40. The multiplier spreads such small values over the high bits before they are
    // mixed into the text's hash.
    hash ^= (static_cast<std::size_t>(key.pixelSize) << 1 | static_cast<std::size_t>(key.bold)) * 0x9e3779b97f4a7c15ull;
    hash ^= static_cast<std::size_t>(key.alignment) * 0xc2b2ae3d27d4eb4full;
    return hash;
}

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts, bool keepPixels, std::size_t capacity)
    : renderer_(renderer), fonts_(fonts), keepPixels_(keepPixels), capacity_(std::max<std::size_t>(capacity, 1)) {}

TextCache::~TextCache() {
    for (Entry& entry : entries_) DestroyTextures(entry);
}

void TextCache::DestroyTextures(Entry& entry) {
    for (const auto& [color, texture] : entry.textures) SDL_DestroyTexture(texture);
    entry.textures.clear();
}

TextCache::Entry* TextCache::Find(const std::string& text, int pixelSize, bool bold, int alignment) {
    if (text.empty()) return nullptr;
    // The size is clamped before it enters the key, so all sizes above the largest share one
    // entry.
    Key key{text, std::clamp(pixelSize, 1, FontLibrary::kLargestSize), bold, alignment};
    if (auto found = index_.find(key); found != index_.end()) {
        // Splicing relinks the node without copying it, so the iterator held in index_ stays
        // valid.
        entries_.splice(entries_.begin(), entries_, found->second);
        return &*found->second;
    }
    // A missing font leaves no entry behind, so the next call asks the library again.
    if (!fonts_.Get(key.pixelSize, bold)) return nullptr;
    // A string that does not render (only spaces, say) is kept too, so it is not retried each frame.
    Rendered rendered = Render(key);
    ++made_;
    entries_.push_front({std::move(key), std::move(rendered), {}});
    // key has been moved from by now, so the index copies it from the entry.
    index_[entries_.front().key] = entries_.begin();
    return &entries_.front();
}

const TextCache::Rendered* TextCache::Get(const std::string& text, int pixelSize, bool bold, int alignment) {
    const Entry* entry = Find(text, pixelSize, bold, alignment);
    return entry && entry->rendered.width > 0 ? &entry->rendered : nullptr;
}

SDL_Texture* TextCache::Texture(const std::string& text, int pixelSize, bool bold, int alignment, std::uint32_t color) {
    if ((color >> 24) == 0 || keepPixels_) return nullptr;
    Entry* entry = Find(text, pixelSize, bold, alignment);
    if (!entry || entry->rendered.width <= 0) return nullptr;
    if (auto found = entry->textures.find(color); found != entry->textures.end()) return found->second;
    // A fifth colour drops all four textures kept before it, not just the oldest.
    if (entry->textures.size() >= kColoursPerString) DestroyTextures(*entry);
    SDL_Texture* texture = Colour(entry->rendered, color);
    if (texture) entry->textures[color] = texture;
    return texture;
}

SDL_Texture* TextCache::Colour(const Rendered& rendered, std::uint32_t color) {
    std::vector<std::uint32_t> pixels(rendered.pixels.pixels.size());
    std::transform(rendered.pixels.pixels.begin(), rendered.pixels.pixels.end(), pixels.begin(),
                   [color](std::uint32_t white) { return Tinted(white, color); });
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             rendered.width, rendered.height);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), rendered.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++made_;
    return texture;
}

void TextCache::Trim() {
    while (entries_.size() > capacity_) {
        Entry& oldest = entries_.back();
        DestroyTextures(oldest);
        // This must come before pop_back, which frees the node that oldest.key lives in.
        index_.erase(oldest.key);
        entries_.pop_back();
    }
}

TextCache::Rendered TextCache::Render(const Key& key) {
    TTF_Font* font = fonts_.Get(key.pixelSize, key.bold);
    // White ink: the alpha SDL_ttf gives a pixel is its coverage, whatever the ink's colour.
    const SDL_Color ink{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (key.text.find('\n') != std::string::npos) {
        // Alignment is a setting of the font, not of the call, so it is set before each wrapped
        // render. The wrap length 0 below breaks lines at '\n' only.
        TTF_SetFontWrappedAlign(font, WrappedAlign(key.alignment));
        surface = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), ink, 0);
    } else {
        surface = TTF_RenderUTF8_Blended(font, key.text.c_str(), ink);
    }
    if (!surface) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) return {};
    Rendered rendered;
    rendered.pixels.width = argb->w;
    rendered.pixels.height = argb->h;
    rendered.pixels.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    // A surface's pitch may be larger than its width times 4, so rows are copied one by one and
    // end up packed, as Colour expects.
    for (int y = 0; y < argb->h; ++y) {
        std::memcpy(rendered.pixels.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w),
                    static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                    static_cast<std::size_t>(argb->w) * 4);
    }
    rendered.width = argb->w;
    rendered.height = argb->h;
    SDL_FreeSurface(argb);
    return rendered;
}

}  // namespace platform
