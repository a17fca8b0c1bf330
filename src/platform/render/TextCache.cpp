#include "platform/render/TextCache.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace platform {
namespace {

int WrappedAlign(int alignment) {
    if (alignment == 1) return TTF_WRAPPED_ALIGN_CENTER;
    if (alignment == 2) return TTF_WRAPPED_ALIGN_RIGHT;
    return TTF_WRAPPED_ALIGN_LEFT;
}

/// Multiplies the alpha of every pixel of a 32-bit surface by alpha (0..255).
void ScaleAlpha(SDL_Surface& surface, std::uint32_t alpha) {
    if (alpha >= 255) return;
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            const std::uint32_t a = ((row[x] >> 24) * alpha + 127) / 255;
            row[x] = (row[x] & 0x00ffffffu) | a << 24;
        }
    }
}

}  // namespace

std::size_t TextCache::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string>{}(key.text);
    hash ^= (static_cast<std::size_t>(key.pixelSize) << 1 | static_cast<std::size_t>(key.bold)) * 0x9e3779b97f4a7c15ull;
    hash ^=
        (static_cast<std::size_t>(key.color) << 2 | static_cast<std::size_t>(key.alignment)) * 0xc2b2ae3d27d4eb4full;
    return hash;
}

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts, bool keepPixels, std::size_t capacity)
    : renderer_(renderer), fonts_(fonts), keepPixels_(keepPixels), capacity_(std::max<std::size_t>(capacity, 1)) {}

TextCache::~TextCache() {
    for (Entry& entry : entries_) {
        if (entry.rendered.texture) SDL_DestroyTexture(entry.rendered.texture);
    }
}

const TextCache::Rendered* TextCache::Get(const std::string& text, int pixelSize, bool bold, std::uint32_t color,
                                          int alignment) {
    if (text.empty() || (color >> 24) == 0) return nullptr;
    Key key{text, std::clamp(pixelSize, 1, FontLibrary::kLargestSize), bold, color, alignment};
    if (auto found = index_.find(key); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->rendered.width > 0 ? &found->second->rendered : nullptr;
    }
    TTF_Font* font = fonts_.Get(key.pixelSize, bold);
    if (!font) return nullptr;
    // A string that does not render (only spaces, say) is kept too, so it is not retried each frame.
    Rendered rendered = Render(key);
    entries_.push_front({std::move(key), std::move(rendered)});
    index_[entries_.front().key] = entries_.begin();
    return entries_.front().rendered.width > 0 ? &entries_.front().rendered : nullptr;
}

void TextCache::Trim() {
    while (entries_.size() > capacity_) {
        Entry& oldest = entries_.back();
        if (oldest.rendered.texture) SDL_DestroyTexture(oldest.rendered.texture);
        index_.erase(oldest.key);
        entries_.pop_back();
    }
}

TextCache::Rendered TextCache::Render(const Key& key) {
    TTF_Font* font = fonts_.Get(key.pixelSize, key.bold);
    const SDL_Color ink{static_cast<Uint8>((key.color >> 16) & 0xff), static_cast<Uint8>((key.color >> 8) & 0xff),
                        static_cast<Uint8>(key.color & 0xff), 255};
    SDL_Surface* surface = nullptr;
    if (key.text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(font, WrappedAlign(key.alignment));
        surface = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), ink, 0);
    } else {
        surface = TTF_RenderUTF8_Blended(font, key.text.c_str(), ink);
    }
    if (!surface) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) return {};
    ScaleAlpha(*argb, key.color >> 24);
    Rendered rendered;
    if (keepPixels_) {
        rendered.pixels.width = argb->w;
        rendered.pixels.height = argb->h;
        rendered.pixels.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
        for (int y = 0; y < argb->h; ++y) {
            std::memcpy(rendered.pixels.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w),
                        static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                        static_cast<std::size_t>(argb->w) * 4);
        }
        rendered.width = argb->w;
        rendered.height = argb->h;
    } else if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, argb)) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        rendered.texture = texture;
        rendered.width = argb->w;
        rendered.height = argb->h;
    }
    SDL_FreeSurface(argb);
    return rendered;
}

}  // namespace platform
