#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace platform {

/// The preference store the game ships with: one SQLite file in write-ahead-log mode with
/// synchronous=FULL, each write committed on its own before the call returns, so a value the
/// game was told is stored survives a crash. Reads are served from a copy of the table loaded
/// at open; the copy changes only after a write has committed.
class SqlitePrefsStore final : public PrefsStore {
public:
    /// Opens the store at file, creating it and its parent folders when missing. Never throws
    /// and always returns a working store, so a bad file never stops the game:
    /// - a file that is not a database, is damaged, or whose table is not exactly the game's
    ///   (columns, their order, types and constraints, no other index or trigger on it) is
    ///   moved aside with its -wal and -shm files as "<file>.corrupt-<UTC time>" (for example
    ///   prefs.sqlite3.corrupt-20261223T010203Z), a fresh store takes its place, and a
    ///   warning is logged;
    /// - a file that can be read but not opened for writing (read-only, a full disk) is read
    ///   as it is, log included; every write is then refused, and a warning is logged;
    /// - when no usable file can be had at all (the path is a folder, a FIFO or a device, or
    ///   nothing can be read), values are kept in an in-memory database for this session
    ///   only, and an error is logged. What stands at the path is left untouched.
    static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& file);

    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetInt(const std::string& key, int value) override;
    std::int64_t GetInt64(const std::string& key, std::int64_t defaultValue = 0) const override;
    void SetInt64(const std::string& key, std::int64_t value) override;
    void SetString(const std::string& key, std::string value) override;
    /// One transaction for the whole batch; the copy in memory changes only after it committed.
    void SetBatch(const std::vector<PrefsEntry>& entries) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    std::vector<PrefsEntry> AllEntries() const override;

    /// True when values live only in memory because no file could be used; they are lost
    /// when the game quits.
    bool InMemory() const;

private:
    class Connection;
    using Values = std::map<std::string, PrefsValue, std::less<>>;

    // Where the values are kept.
    enum class Backing {
        File,          // the file, through an open connection
        ReadOnlyCopy,  // a copy read from a file that cannot be written; writes are refused
        Memory,        // memory only, for this session
    };

    SqlitePrefsStore(std::unique_ptr<Connection> connection, Values values, Backing backing);
    static std::unique_ptr<SqlitePrefsStore> OpenFile(const std::filesystem::path& file);
    // refusesWrites: the file was found read-only, rather than unwritable for now (a full disk).
    static std::unique_ptr<SqlitePrefsStore> OpenReadOnly(const std::filesystem::path& file, const std::string& why,
                                                          bool refusesWrites);
    static std::unique_ptr<SqlitePrefsStore> OpenInMemory();
    void RefuseIfReadOnly(const std::string& key) const;
    template <typename Commit>
    void Remember(const std::string& key, PrefsValue&& value, Commit commit);

    std::unique_ptr<Connection> connection_;  // null for a read-only copy, or if even an in-memory database failed
    Values values_;
    Backing backing_;
    mutable std::set<std::string, std::less<>> refusedKeys_;  // read-only refusals already logged
};

}  // namespace platform
