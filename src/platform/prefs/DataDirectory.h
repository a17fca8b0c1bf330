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
};

}  // namespace platform
