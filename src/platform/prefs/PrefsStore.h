#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/prefs/PrefsEntry.h"

namespace platform {

/// Small named values the game keeps between runs (coins, best score, chosen skin, settings).
/// A key holds either an integer or a string; reading it as the other kind gives the default.
/// A write that cannot be stored throws PrefsWriteError and leaves the store as it was.
/// Used from the frame-loop thread only.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    /// The integer stored under key, or defaultValue when there is none (or it holds a string).
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    /// The string stored under key, or defaultValue when there is none (or it holds an integer).
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    /// Stores an integer under key, replacing whatever the key held; throws PrefsWriteError.
    virtual void SetInt(const std::string& key, int value) = 0;
    /// The integer stored under key, of any width (a 32-bit one written by SetInt, or a wider one
    /// written by SetInt64), or defaultValue when there is none (or it holds a string). For
    /// times in Unix seconds, which outgrow 32 bits in 2038.
    virtual std::int64_t GetInt64(const std::string& key, std::int64_t defaultValue = 0) const = 0;
    /// Stores a 64-bit integer under key; one that fits 32 bits is stored exactly as SetInt
    /// stores it, so that older readers still see it. Throws PrefsWriteError.
    virtual void SetInt64(const std::string& key, std::int64_t value) = 0;
    /// Stores a string under key, replacing whatever the key held; throws PrefsWriteError.
    virtual void SetString(const std::string& key, std::string value) = 0;
    /// Stores every entry in one transaction, each replacing what its key held: either all are
    /// stored, or, when the store refuses any of them, none is and the store stays as it was;
    /// throws PrefsWriteError. For values that only make sense together (a purchase and its
    /// price). A key given twice keeps its last value.
    virtual void SetBatch(const std::vector<PrefsEntry>& entries) = 0;
    /// True when key holds a value of either kind.
    virtual bool HasKey(const std::string& key) const = 0;
    /// Removes key and its value (nothing happens to other keys); throws PrefsWriteError.
    virtual void DeleteKey(const std::string& key) = 0;
    /// Every stored key with its value, sorted by key.
    virtual std::vector<PrefsEntry> AllEntries() const = 0;
};

}  // namespace platform
