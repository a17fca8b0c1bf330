/*
 * Keeps the player's board identity as a small JSON object in the data directory. Load turns a
 * file that is absent, unreadable or incomplete into the same empty result, so a caller has one
 * case to handle, and Save writes the three fields back under the keys Load reads. Log messages
 * name the file and the reason, never the id or token.
 */
#include "platform/services/BoardCredentials.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/prefs/DataFile.h"
#include "platform/services/JsonText.h"

namespace platform {

std::filesystem::path BoardCredentials::InDirectory(const std::filesystem::path& directory) {
    return directory / "board-player.json";
}

std::optional<BoardCredentials> BoardCredentials::Load(const std::filesystem::path& file) {
    // A missing file is returned without a log line, unlike the failures below.
    if (DataFile::Guard(file) == DataFile::Kind::Missing) return std::nullopt;
    std::string why;
    const std::optional<std::string> text = DataFile::Read(file, why);
    if (!text) {
        Log::Warning("board credentials " + file.string() + " cannot be read (" + why + "); the game registers again");
        return std::nullopt;
    }
    // Only the file itself is made private again, never what a link points to.
    struct stat status {};
    // lstat describes a link itself, which fails the S_ISREG test, so chmod is reached only for a
    // regular file with some group or other permission bit set.
    if (::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Log::Warning("board credentials " + file.string() + " were readable by others; made private (0600)");
        ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
    }
    const auto root = JsonText::Parse(*text);
    // A root that is not an object, a missing key and a value of another type each give an empty
    // string, so the one test below catches them.
    const auto textOf = [&](const char* key) {
        return root.is_object() && root.contains(key) && root[key].is_string() ? root[key].get<std::string>()
                                                                               : std::string();
    };
    BoardCredentials credentials{textOf("url"), textOf("id"), textOf("token")};
    if (credentials.url.empty() || credentials.id.empty() || credentials.token.empty()) {
        Log::Warning("board credentials " + file.string() + " are unusable; the game registers again");
        return std::nullopt;
    }
    return credentials;
}

bool BoardCredentials::Save(const std::filesystem::path& file) const {
    const std::string text = nlohmann::json{{"url", url}, {"id", id}, {"token", token}}.dump(2) + "\n";
    std::string why;
    if (!DataFile::Replace(file, text, S_IRUSR | S_IWUSR, why, false)) {
        Log::Error("cannot write board credentials " + file.string() + ": " + why);
        return false;
    }
    return true;
}

}  // namespace platform
