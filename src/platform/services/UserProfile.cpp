/*
 * Finds the player's login name and pictures folder by trying sources in turn, asking the system
 * afresh at each call.
 */
#include "platform/services/UserProfile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

std::string UserProfile::LoginName() {
#ifdef __EMSCRIPTEN__
    // A browser page has no login; the runtime's stand-in user ("web_user") is no name to show.
    return "Player";
#endif
    // Holds the strings entry points to, so the name must be copied out before returning. If the
    // record does not fit, the lookup fails and $USER is tried.
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0] != '\0') {
        return found->pw_name;
    }
    if (const char* user = std::getenv("USER"); user && user[0] != '\0') return user;
    return "Player";
}

std::filesystem::path UserProfile::PicturesFolder() {
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && pictures[0] == '/') return pictures;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::filesystem::path(home) / "Pictures";
    return {};
}

}  // namespace platform
