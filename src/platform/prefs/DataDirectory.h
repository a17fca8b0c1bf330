#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Runtime.h"

namespace platform {

/// Where the player's data lives on this machine.
class DataDirectory {
public:
    /// Whose data it is: the application's folder name and the environment variable that
    /// points elsewhere, both chosen by the application.
    struct Owner {
        std::string application;  ///< folder name under the XDG data home, e.g. "vellix"
        std::string variable;     ///< environment variable naming the folder, e.g. "VELLIX_DATA_DIR"
    };

    /// The data directory: overrideDirectory when given (the command line's choice), else
    /// $<variable>, else $XDG_DATA_HOME/<application>, else ~/.local/share/<application>. Empty
    /// variables count as unset and a relative $XDG_DATA_HOME is ignored, as XDG asks.
    /// Creates nothing.
    static std::filesystem::path Resolve(const Owner& owner,
                                         const std::optional<std::filesystem::path>& overrideDirectory);
    /// The preference store file inside a data directory.
    static std::filesystem::path PrefsFile(const std::filesystem::path& directory);
    /// Makes directory the one the running game keeps its files in (screenshots, for instance).
    static void Use(std::filesystem::path directory) { Here().inUse = std::move(directory); }
    /// The directory given to Use, else the working folder (only a program that never chose a
    /// data directory gets that).
    static std::filesystem::path InUse() {
        return Here().inUse.empty() ? std::filesystem::current_path() : Here().inUse;
    }

private:
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        std::filesystem::path inUse;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
};

}  // namespace platform
