#pragma once

#include <functional>
#include <map>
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
    void SetString(const std::string& key, std::string value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    std::vector<PrefsEntry> AllEntries() const override;

    /// While on, every write (set or delete) logs a warning, throws PrefsWriteError and
    /// changes nothing; for testing how the game copes with a refused write.
    void SetFailWrites(bool failWrites);

private:
    void RefuseIfFailing(const std::string& key) const;

    std::map<std::string, PrefsValue, std::less<>> values_;
    bool failWrites_ = false;
};

}  // namespace platform
