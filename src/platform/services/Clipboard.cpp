#include "platform/services/Clipboard.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Log.h"
#include "platform/services/UrlOpener.h"

namespace platform {

bool Clipboard::SetText(const std::string& text) {
    Here().lastText = text;
    if (!UrlOpener::DesktopAvailable()) return true;
#ifdef __EMSCRIPTEN__
    // The browser's clipboard; it may refuse without a recent tap, which the page logs.
    // The page's JavaScript keeps its own spelling: the C++ formatter would break its operators.
    // clang-format off
    EM_ASM({
        const text = UTF8ToString($0);
        if (navigator.clipboard) navigator.clipboard.writeText(text).catch((e) => console.warn('Copy refused: ' + e));
    }, text.c_str());
    // clang-format on
    return true;
#endif
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning(std::string("Could not copy to the clipboard: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
