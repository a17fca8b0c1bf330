#pragma once

#include <filesystem>
#include <optional>

namespace platform {

/// Where the player's data lives on this machine.
class DataDirectory {
public:
    /// The data directory: overrideDirectory when given (the command line's choice), else
    /// $VELLIX_DATA_DIR, else $XDG_DATA_HOME/vellix, else ~/.local/share/vellix. Empty
    /// variables count as unset and a relative $XDG_DATA_HOME is ignored, as XDG asks.
    /// Creates nothing.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& overrideDirectory);
    /// The preference store file inside a data directory.
    static std::filesystem::path PrefsFile(const std::filesystem::path& directory);
    /// Makes directory the one the running game keeps its files in (screenshots, for instance).
    static void Use(std::filesystem::path directory) { inUse_ = std::move(directory); }
    /// The directory given to Use, else Resolve's answer without an override.
    static std::filesystem::path InUse() { return inUse_.empty() ? Resolve(std::nullopt) : inUse_; }

private:
    static inline std::filesystem::path inUse_;
};

}  // namespace platform
