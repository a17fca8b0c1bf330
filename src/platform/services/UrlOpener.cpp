/*
 * Accepts http and https addresses and passes them to the desktop through SDL. Open checks with
 * IsWebUrl first, then uses the history and desktop flag held in the current Runtime.
 */
#include "platform/services/UrlOpener.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace platform {
namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    // The size test runs first, so std::equal never reads past the end of a shorter text.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative char values, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool UrlOpener::IsWebUrl(const std::string& url) {
    std::size_t hostStart = 0;
    if (StartsWithIgnoringCase(url, "https://")) hostStart = 8;
    else if (StartsWithIgnoringCase(url, "http://")) hostStart = 7;
    else return false;
    // A host must follow the scheme.
    return hostStart < url.size() && url[hostStart] != '/';
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsWebUrl(url)) {
        Log::Warning("Refused to open '" + url + "': only http and https addresses are opened");
        return false;
    }
    // Recorded before the opening is tried, so headless and failed openings are in the history
    // too.
    Here().history.push_back(url);
    if (!Here().desktopAvailable) {
        Log::Info("Open URL (headless, not opened): " + url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Could not open " + url + ": " + SDL_GetError());
        return false;
    }
    Log::Info("Opened URL: " + url);
    return true;
}

}  // namespace platform
