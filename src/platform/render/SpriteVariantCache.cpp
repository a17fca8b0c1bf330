#include "platform/render/SpriteVariantCache.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/render/SpriteResampler.h"

namespace platform {

SpriteVariantCache::SpriteVariantCache(SDL_Renderer* renderer, std::size_t pixelBudget)
    : renderer_(renderer), pixelBudget_(pixelBudget) {}

SpriteVariantCache::~SpriteVariantCache() {
    for (Entry& entry : entries_) {
        if (entry.variant.texture) SDL_DestroyTexture(entry.variant.texture);
    }
}

const SpriteVariantCache::Variant* SpriteVariantCache::Get(const Sprite& sprite, const SpriteVariantSpec& spec) {
    const Key key{sprite.Serial(), spec};
    if (auto found = index_.find(key); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->variant;
    }
    const Image32 image = SpriteResampler::Render(sprite, spec);
    if (image.width <= 0 || image.height <= 0) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        Log::Error("Cannot make a texture for sprite '" + sprite.Name() + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++made_;
    entries_.push_front({key, {texture, image.width, image.height}});
    index_[key] = entries_.begin();
    pixels_ += image.pixels.size();
    EvictOverBudget();
    return &entries_.front().variant;
}

void SpriteVariantCache::EvictOverBudget() {
    // The newest entry always stays: it is about to be drawn.
    while (pixels_ > pixelBudget_ && entries_.size() > 1) {
        Entry& oldest = entries_.back();
        pixels_ -= static_cast<std::size_t>(oldest.variant.width) * static_cast<std::size_t>(oldest.variant.height);
        SDL_DestroyTexture(oldest.variant.texture);
        index_.erase(oldest.key);
        entries_.pop_back();
    }
}

}  // namespace platform
