#include "platform/services/Clipboard.h"

#include <SDL2/SDL.h>

#include "platform/core/Log.h"
#include "platform/services/UrlOpener.h"

namespace platform {

bool Clipboard::SetText(const std::string& text) {
    Here().lastText = text;
    if (!UrlOpener::DesktopAvailable()) return true;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning(std::string("Could not copy to the clipboard: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
