#include "platform/render/SpriteVariantCache.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/internal/SpriteResampler.h"

namespace platform {

namespace {

/// Unfilled images kept for cutting filled looks from: a few rings and bars are on screen at once.
constexpr std::size_t kFillSources = 8;

}  // namespace

SpriteVariantCache::SpriteVariantCache(SDL_Renderer* renderer, bool keepPixels, std::size_t byteBudget)
    : renderer_(renderer), keepPixels_(keepPixels), byteBudget_(byteBudget) {}

std::size_t SpriteVariantCache::EntryBytes(const Variant& variant) {
    // The list node and the index's node besides the pixels.
    return static_cast<std::size_t>(variant.width) * static_cast<std::size_t>(variant.height) * 4 + sizeof(Entry) +
           sizeof(Key) + 4 * sizeof(void*);
}

std::size_t SpriteVariantCache::SourceBytes(const FillSource& source) {
    return source.whole.pixels.size() * 4 + source.steps.size() * 2 + sizeof(FillSource) + sizeof(Key) +
           4 * sizeof(void*);
}

SpriteVariantCache::~SpriteVariantCache() {
    // The textures belong to the cache, so it must go before its renderer: SDL_DestroyRenderer
    // frees that renderer's textures too.
    for (Entry& entry : entries_) {
        if (entry.variant.texture) SDL_DestroyTexture(entry.variant.texture);
    }
}

const SpriteVariantCache::Variant* SpriteVariantCache::Find(const Sprite& sprite, const SpriteLook& look) const {
    const auto found = index_.find(Key{sprite.Serial(), look});
    if (found == index_.end()) return nullptr;
    // Every thread that finds it this frame stores the same frame; only the first writes, so that
    // threads drawing the same image do not take its line from each other.
    std::atomic<std::uint64_t>& lastDrawn = found->second->lastDrawn;
    if (lastDrawn.load(std::memory_order_relaxed) != frame_) lastDrawn.store(frame_, std::memory_order_relaxed);
    return &found->second->variant;
}

const SpriteVariantCache::Variant* SpriteVariantCache::Get(const Sprite& sprite, const SpriteLook& look) {
    if (const Variant* found = Find(sprite, look)) return found;
    const Key key{sprite.Serial(), look};
    Image32 image = look.fill == FillMethod::None ? SpriteResampler::Render(sprite, look) : MakeFilled(sprite, look);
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
    bytes_ += EntryBytes(variant);
    entries_.emplace_front(key, std::move(variant), frame_);
    index_[key] = entries_.begin();
    if (look.fill != FillMethod::None) filled_.push_back(entries_.begin());
    return &entries_.front().variant;
}

Image32 SpriteVariantCache::MakeFilled(const Sprite& sprite, const SpriteLook& look) {
    SpriteLook anyStep = look;
    anyStep.fillStep = 0;
    const Key key{sprite.Serial(), anyStep};
    auto found = fillSources_.find(key);
    if (found == fillSources_.end()) {
        if (fillSources_.size() >= kFillSources) {
            auto oldest = std::min_element(fillSources_.begin(), fillSources_.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
            bytes_ -= SourceBytes(oldest->second);
            fillSources_.erase(oldest);
        }
        SpriteLook whole = look;
        whole.fill = FillMethod::None;
        whole.fillStep = SpriteLook::kFillSteps;
        FillSource source{SpriteResampler::Render(sprite, whole), SpriteResampler::FillSteps(look), 0};
        bytes_ += SourceBytes(source);
        found = fillSources_.emplace(key, std::move(source)).first;
    }
    found->second.lastUse = ++uses_;
    return SpriteResampler::Filled(found->second.whole, found->second.steps, look.fillStep);
}

void SpriteVariantCache::Trim() {
    // A filled look not drawn in the frame just ended goes at once: a ring that empties takes a
    // new step nearly every frame and never comes back to an old one, and cutting one again is
    // cheap, so old steps would only push out images that are costly to make.
    // They are listed apart, so that this looks at none of the others.
    std::erase_if(filled_, [this](std::list<Entry>::iterator entry) {
        if (entry->lastDrawn.load(std::memory_order_relaxed) >= frame_) return false;
        EraseListed(entry);
        return true;
    });
    ++frame_;
    if (bytes_ <= byteBudget_) return;
    // The least recently drawn first; among those last drawn in the same frame, the oldest made
    // (the list holds the newest first).
    std::vector<std::list<Entry>::iterator> byAge;
    byAge.reserve(entries_.size());
    for (auto entry = entries_.end(); entry != entries_.begin();) byAge.push_back(--entry);
    std::stable_sort(byAge.begin(), byAge.end(), [](const auto& left, const auto& right) {
        return left->lastDrawn.load(std::memory_order_relaxed) < right->lastDrawn.load(std::memory_order_relaxed);
    });
    for (const auto& entry : byAge) {
        if (bytes_ <= byteBudget_) break;
        Erase(entry);
    }
}

std::size_t SpriteVariantCache::BytesDrawnWithin(std::uint64_t frames) const {
    std::size_t bytes = 0;
    for (const Entry& entry : entries_) {
        if (entry.lastDrawn.load(std::memory_order_relaxed) + frames > frame_) bytes += EntryBytes(entry.variant);
    }
    return bytes;
}

void SpriteVariantCache::Erase(std::list<Entry>::iterator entry) {
    if (entry->key.look.fill != FillMethod::None) std::erase(filled_, entry);
    EraseListed(entry);
}

void SpriteVariantCache::EraseListed(std::list<Entry>::iterator entry) {
    bytes_ -= EntryBytes(entry->variant);
    if (entry->variant.texture) SDL_DestroyTexture(entry->variant.texture);
    index_.erase(entry->key);
    entries_.erase(entry);
}

}  // namespace platform
