/*
 * Opens fonts on demand and owns them in a map keyed by pixel size and weight. A failed start or
 * open is remembered, so Get then returns null without trying or logging again. A pointer from Get
 * must not be kept across calls, since a later call can close every open font.
 */
#include "platform/render/FontLibrary.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {
namespace {

/// Fonts kept open at once; text animated through many sizes would otherwise open them all.
constexpr std::size_t kMostOpenFonts = 48;

}  // namespace

FontLibrary::FontLibrary(std::string regularFile, std::string boldFile)
    : regularFile_(std::move(regularFile)), boldFile_(std::move(boldFile)) {
    // SDL_ttf counts its starts; the destructor's TTF_Quit balances this one.
    ready_ = TTF_Init() == 0;
    if (!ready_) Log::Error(std::string("Text is off: SDL_ttf did not start: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    CloseAll();
    if (ready_) TTF_Quit();
}

void FontLibrary::CloseAll() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
    if (!ready_) return nullptr;
    // A reference, so that a failed open below switches off this weight at every size and leaves
    // the other weight working.
    bool& missing = bold ? boldMissing_ : regularMissing_;
    if (missing) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kLargestSize);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    // With 48 fonts open, the next new size closes them all; those still needed are reopened when
    // asked for.
    if (fonts_.size() >= kMostOpenFonts) CloseAll();
    const std::string& file = bold ? boldFile_ : regularFile_;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        missing = true;
        Log::Error("Cannot open font " + file + " (" + TTF_GetError() + "): its text is not drawn");
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

}  // namespace platform
