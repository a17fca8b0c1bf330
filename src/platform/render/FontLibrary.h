#pragma once

#include <map>
#include <string>
#include <utility>

#include <SDL2/SDL_ttf.h>

namespace platform {

/// DejaVu Sans in regular and bold, opened at each pixel size on first use. A font file that
/// cannot be opened is reported once and its text is not drawn.
class FontLibrary {
public:
    static constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    explicit FontLibrary(std::string regularFile = kRegularFile, std::string boldFile = kBoldFile);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The font at a pixel size (1 to kLargestSize), or null when its file cannot be opened.
    TTF_Font* Get(int pixelSize, bool bold);

    /// Text is never drawn larger than this, in pixels: larger strings would need huge textures.
    static constexpr int kLargestSize = 480;

private:
    void CloseAll();

    std::string regularFile_;
    std::string boldFile_;
    bool ready_ = false;
    bool regularMissing_ = false;
    bool boldMissing_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace platform
