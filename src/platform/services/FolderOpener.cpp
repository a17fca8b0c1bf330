/*
 * Checks that a folder exists, records its absolute path and hands it to SDL as a percent-encoded
 * file URL. The record is made before the desktop is involved, so headless runs leave the same
 * history.
 */
#include "platform/services/FolderOpener.h"

#include <SDL2/SDL.h>

#include <system_error>

#include "platform/core/Log.h"
#include "platform/services/UrlOpener.h"

namespace platform {

std::string FolderOpener::FileUrl(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Bytes are read unsigned so that those above 127 still index kHex correctly: a space becomes
    // %20, and the UTF-8 bytes C3 A9 become %C3%A9.
    for (const unsigned char c : path.string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xf];
        }
    }
    return url;
}

bool FolderOpener::Open(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // The error_code overload makes a failed lookup return false instead of throwing.
    if (error || !std::filesystem::is_directory(absolute, error)) {
        Log::Warning("Cannot show folder " + folder.string() + ": it is not there");
        return false;
    }
    // A folder the desktop then refuses to show therefore stays in the history too.
    Here().history.push_back(absolute.string());
    if (!UrlOpener::DesktopAvailable()) {
        Log::Info("Show folder (headless, not opened): " + absolute.string());
        return true;
    }
    if (SDL_OpenURL(FileUrl(absolute).c_str()) != 0) {
        Log::Warning("Could not show folder " + absolute.string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
