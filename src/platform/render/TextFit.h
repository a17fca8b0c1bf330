#pragma once

#include <string>

#include "platform/render/FontLibrary.h"

namespace platform {

/// How large a label can be drawn in the width it has: a text that does not fit is drawn
/// smaller rather than cut at its edges or run over its neighbours. Lines are broken by '\n' and
/// measured one by one.
class TextFit {
public:
    /// Width in pixels of text's widest line at pixelSize (0 when the font is missing).
    static int Width(FontLibrary& fonts, const std::string& text, int pixelSize, bool bold);
    /// The largest pixel size, at most pixelSize and at least 1, at which text's widest line is
    /// no wider than maxWidth pixels.
    static int Size(FontLibrary& fonts, const std::string& text, int pixelSize, bool bold, float maxWidth);
};

}  // namespace platform
