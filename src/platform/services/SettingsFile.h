#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

/// The game's settings: one JSON object in a file (`settings.json` in the data directory), read
/// at start and written back whole. It holds what the player or the publisher may tune: ad
/// pacing, the rate prompt's interval, page URLs, audio volumes.
///
/// Every value is read through a typed accessor that carries its default and what is valid (a
/// range, or a set of allowed words, or a check): a value that is missing, of the wrong type or
/// invalid reads as the default, and that is logged once per key. A file that is not a JSON
/// object is set aside under a dated name (`settings.json.corrupt-<UTC>`), with a warning, and
/// the settings start empty; nothing is ever overwritten unread.
///
/// A file nested deeper than JsonText::kMaxDepth is set aside the same way, and a FIFO, device
/// or folder at the name is never opened (the defaults are used).
///
/// Writes are atomic: the whole object goes to a new file made exclusively beside the real one
/// (DataFile::Replace), flushed to the disk and then renamed over it, so a failed or interrupted
/// write leaves the old file as it was. A new file is private (0600); a rewrite keeps the mode
/// the player gave the file.
class SettingsFile {
public:
    /// Empty settings that write to file.
    explicit SettingsFile(std::filesystem::path file);

    /// Reads file: missing gives empty settings (no log), broken is set aside (warning).
    static SettingsFile Load(const std::filesystem::path& file);
    /// The settings file inside a data directory.
    static std::filesystem::path InDirectory(const std::filesystem::path& directory);

    /// The process's settings (empty, with no file, until Use is called).
    static SettingsFile& Shared();
    /// Makes settings the process's settings.
    static void Use(SettingsFile settings);

    // --- Reading ----------------------------------------------------------------------------
    /// An integer in [minimum, maximum], else fallback.
    long long Integer(const std::string& key, long long fallback, long long minimum, long long maximum) const;
    /// A finite number in [minimum, maximum], else fallback.
    double Number(const std::string& key, double fallback, double minimum, double maximum) const;
    /// true or false, else fallback.
    bool Flag(const std::string& key, bool fallback) const;
    /// One of the allowed words, else fallback.
    std::string Choice(const std::string& key, const std::string& fallback, const std::set<std::string>& allowed) const;
    /// A text that valid accepts (a URL check, for instance), else fallback.
    std::string Text(const std::string& key, const std::string& fallback,
                     const std::function<bool(const std::string&)>& valid) const;

    // --- Writing ----------------------------------------------------------------------------
    /// Sets a value in memory; Save writes it.
    void Set(const std::string& key, nlohmann::json value);
    /// Writes every value to the file atomically; false (logged) when the write failed, in which
    /// case the file on disk is the one from before.
    bool Save() const;

    const std::filesystem::path& File() const { return file_; }
    /// The values as read or set.
    const nlohmann::json& Values() const { return values_; }

private:
    /// The stored value of key, or null when there is none.
    const nlohmann::json* Find(const std::string& key) const;
    /// Logs, once per key, that the default is used and why.
    void UseDefault(const std::string& key, const std::string& why, const std::string& fallback) const;
    /// The same for a key the file does not have, at debug level.
    void UseDefaultOfMissing(const std::string& key, const std::string& fallback) const;

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    mutable std::set<std::string> reported_;
};

}  // namespace platform
