#include "platform/render/SpriteVariantCache.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/render/internal/SpriteResampler.h"

namespace platform {

SpriteVariantCache::SpriteVariantCache(SDL_Renderer* renderer, bool keepPixels, std::size_t pixelBudget)
    : renderer_(renderer), keepPixels_(keepPixels), pixelBudget_(pixelBudget) {}

SpriteVariantCache::~SpriteVariantCache() {
    for (Entry& entry : entries_) {
        if (entry.variant.texture) SDL_DestroyTexture(entry.variant.texture);
    }
}

const SpriteVariantCache::Variant* SpriteVariantCache::Get(const Sprite& sprite, const SpriteLook& look) {
    const Key key{sprite.Serial(), look};
    if (auto found = index_.find(key); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->variant;
    }
    Image32 image = SpriteResampler::Render(sprite, look);
    if (image.width <= 0 || image.height <= 0) return nullptr;
    Variant variant;
    variant.width = image.width;
    variant.height = image.height;
    if (keepPixels_) {
        variant.pixels = std::move(image);
    } else {
        variant.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!variant.texture) {
            Log::Error("Cannot make a texture for sprite '" + sprite.Name() + "': " + SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(variant.texture, nullptr, image.pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(variant.texture, SDL_BLENDMODE_BLEND);
    }
    ++made_;
    pixels_ += static_cast<std::size_t>(variant.width) * static_cast<std::size_t>(variant.height);
    entries_.push_front({key, std::move(variant)});
    index_[key] = entries_.begin();
    return &entries_.front().variant;
}

void SpriteVariantCache::Trim() {
    while (pixels_ > pixelBudget_ && !entries_.empty()) {
        Entry& oldest = entries_.back();
        pixels_ -= static_cast<std::size_t>(oldest.variant.width) * static_cast<std::size_t>(oldest.variant.height);
        if (oldest.variant.texture) SDL_DestroyTexture(oldest.variant.texture);
        index_.erase(oldest.key);
        entries_.pop_back();
    }
}

}  // namespace platform
