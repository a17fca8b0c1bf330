#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Safe handling of the files in the player's data folder. A data file is only ever a regular
/// file of that folder: a FIFO or a device is never opened for reading (that could block the
/// game for good), a symbolic link that leads out of the folder is moved aside rather than
/// written through, and a rewrite goes to a new file made exclusively in the same folder
/// (never through a name someone placed there), flushed, then renamed over the old one, so a
/// full disk or a kill leaves the old file whole.
class DataFile {
public:
    /// What stands at a data file's name.
    enum class Kind {
        Missing,  ///< nothing (or a link into the folder to nothing): it may be created
        Regular,  ///< a regular file (or a link to one inside the folder)
        Other,    ///< a folder, FIFO, device or socket: never opened
    };

    /// Looks at file. A symbolic link whose target lies outside file's folder is renamed
    /// "<name>.link-<UTC>" (the target is left alone), with a warning, and then reads Missing.
    static Kind Guard(const std::filesystem::path& file);

    /// Guard for an SQLite file and the files SQLite keeps beside it (-wal, -shm, -journal), so
    /// that none of them writes through a link out of the folder; the kind of the main file.
    static Kind GuardDatabase(const std::filesystem::path& file);

    /// The whole content of a regular data file; nothing, with why, when it is missing, not a
    /// regular file or unreadable. Never blocks on a FIFO.
    static std::optional<std::string> Read(const std::filesystem::path& file, std::string& why);

    /// Replaces file with data atomically. The new file keeps the old one's permission bits
    /// when there was one and keepMode is set, else gets mode. Every write, the flush and the
    /// close are checked before the rename; false with why (the old file untouched) when any
    /// failed.
    static bool Replace(const std::filesystem::path& file, std::string_view data, mode_t mode, std::string& why,
                        bool keepMode = true);

    /// Writes data to path as it stands, for a path the user named that is not a regular file
    /// (a device, a pipe): every write and the close are checked; false with why.
    static bool WriteInPlace(const std::filesystem::path& path, std::string_view data, std::string& why);

    /// Makes folder with its missing parents, each created private to the user (0700); an
    /// existing folder keeps its mode. False with why when it cannot be made.
    static bool MakePrivateFolder(const std::filesystem::path& folder, std::string& why);

    /// A moment as the compact UTC stamp that names set-aside files ("20270102T101500Z").
    static std::string UtcStamp(std::int64_t unixSeconds);
};

}  // namespace platform
