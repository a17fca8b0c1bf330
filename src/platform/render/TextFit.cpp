#include "platform/render/TextFit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace platform {

int TextFit::Width(FontLibrary& fonts, const std::string& text, int pixelSize, bool bold) {
    TTF_Font* font = fonts.Get(std::clamp(pixelSize, 1, FontLibrary::kLargestSize), bold);
    if (!font) return 0;
    int widest = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        int width = 0;
        int height = 0;
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &width, &height) == 0) widest = std::max(widest, width);
        start = end + 1;
    }
    return widest;
}

int TextFit::Size(FontLibrary& fonts, const std::string& text, int pixelSize, bool bold, float maxWidth) {
    int size = std::clamp(pixelSize, 1, FontLibrary::kLargestSize);
    const int width = Width(fonts, text, size, bold);
    if (width <= 0 || static_cast<float>(width) <= maxWidth) return size;
    // Glyphs grow about in proportion to the size; hinting makes small sizes a little wider, so
    // the guess is checked and stepped down until it fits.
    const float scale = std::max(maxWidth, 0.0f) / static_cast<float>(width);
    size = std::clamp(SaturatingToInt(std::floor(static_cast<float>(size) * scale)), 1, size - 1);
    while (size > 1 && static_cast<float>(Width(fonts, text, size, bold)) > maxWidth) --size;
    return size;
}

}  // namespace platform
