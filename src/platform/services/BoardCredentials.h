#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// The player's identity on one online board: the id the board issued and the secret token
/// that signs every submission. Kept in `board-player.json` in the data directory, a file only
/// its user may read or write (mode 0600); the token is never logged.
struct BoardCredentials {
    std::string url;  ///< the board these belong to
    std::string id;
    std::string token;

    /// The credentials file inside a data directory.
    static std::filesystem::path InDirectory(const std::filesystem::path& directory);
    /// Reads the file; nothing when it is missing or unusable (logged, without its content).
    /// A file that others could read is made private again, with a warning.
    static std::optional<BoardCredentials> Load(const std::filesystem::path& file);
    /// Writes the file atomically, created 0600; false (logged) when that failed.
    bool Save(const std::filesystem::path& file) const;
};

}  // namespace platform
