#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace platform {

/// A preference store that lives in memory only: the default before the game installs its
/// file-backed store, and the store tests use. It can be told to refuse writes.
class MemoryPrefsStore final : public PrefsStore {
public:
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetInt(const std::string& key, int value) override;
    std::int64_t GetInt64(const std::string& key, std::int64_t defaultValue = 0) const override;
    void SetInt64(const std::string& key, std::int64_t value) override;
    void SetString(const std::string& key, std::string value) override;
    void SetBatch(const std::vector<PrefsEntry>& entries) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    std::vector<PrefsEntry> AllEntries() const override;

    /// While on, every write (set or delete) logs a warning, throws PrefsWriteError and
    /// changes nothing; for testing how the game copes with a refused write.
    void SetFailWrites(bool failWrites);
    /// From now on writes of this one key are refused as SetFailWrites refuses every write
    /// (a batch holding it stores nothing); other keys are written as usual.
    void RefuseKey(const std::string& key);

private:
    void RefuseIfFailing(const std::string& key) const;

    std::map<std::string, PrefsValue, std::less<>> values_;
    std::set<std::string, std::less<>> refusedKeys_;
    bool failWrites_ = false;
};

}  // namespace platform
