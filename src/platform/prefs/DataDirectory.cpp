/*
 * Picks the folder for the player's data by trying sources in a fixed order and returning at the
 * first that gives a path. Environment lookups and the password database are helpers that answer
 * with an empty optional, so a missing source just passes control to the next one. Nothing here
 * checks that the chosen folder exists.
 */
#include "platform/prefs/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {

std::optional<std::filesystem::path> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

// $HOME, or the account's home from the password database when HOME is not set.
std::optional<std::filesystem::path> HomeDirectory() {
    if (auto home = Variable("HOME")) return home;
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system sets no limit, hence the fixed size.
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested. The
    // path copies pw_dir, which points into the local buffer.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path DataDirectory::Resolve(const Owner& owner,
                                             const std::optional<std::filesystem::path>& overrideDirectory) {
    if (overrideDirectory && !overrideDirectory->empty()) return *overrideDirectory;
    if (auto chosen = Variable(owner.variable.c_str())) return *chosen;
    if (auto dataHome = Variable("XDG_DATA_HOME"); dataHome && dataHome->is_absolute())
        return *dataHome / owner.application;
    if (auto home = HomeDirectory()) return *home / ".local" / "share" / owner.application;

    std::error_code error;
    // The error_code overload does not throw when the working folder is gone; "." then stands in.
    std::filesystem::path here = std::filesystem::current_path(error);
    std::filesystem::path fallback = (error ? std::filesystem::path(".") : here) / (owner.application + "-data");
    Log::Warning("No home directory is known; keeping the player's data in " + fallback.string());
    return fallback;
}

std::filesystem::path DataDirectory::PrefsFile(const std::filesystem::path& directory) {
    return directory / "prefs.sqlite3";
}

}  // namespace platform
