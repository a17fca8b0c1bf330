/*
 * Keeps preferences in a sorted map with no file behind it, so values last only as long as the
 * object. Each write first passes its key through RefuseIfFailing, which throws before the map is
 * touched; that order is what keeps a refused write from changing anything. Reads skip the check
 * and go on working while writes are refused.
 */
#include "platform/prefs/MemoryPrefsStore.h"

#include "platform/core/Log.h"
#include "platform/prefs/PrefsWriteError.h"

namespace platform {

int MemoryPrefsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    // A wide integer counts as missing here: after SetInt64 stores 3000000000, GetInt gives
    // defaultValue while GetInt64 returns the number.
    const int* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

std::string MemoryPrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

std::int64_t MemoryPrefsStore::GetInt64(const std::string& key, std::int64_t defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    return IntegerOf(found->second).value_or(defaultValue);
}

void MemoryPrefsStore::SetInt64(const std::string& key, std::int64_t value) {
    RefuseIfFailing(key);
    // Narrowing first means SetInt64(key, 5) leaves an int, which GetInt can read back.
    values_.insert_or_assign(key, IntegerPrefsValue(value));
}

void MemoryPrefsStore::SetInt(const std::string& key, int value) {
    RefuseIfFailing(key);
    values_.insert_or_assign(key, value);
}

void MemoryPrefsStore::SetString(const std::string& key, std::string value) {
    RefuseIfFailing(key);
    values_.insert_or_assign(key, std::move(value));
}

void MemoryPrefsStore::SetBatch(const std::vector<PrefsEntry>& entries) {
    // Every key is checked before any is changed, so a refusal leaves the store as it was.
    for (const PrefsEntry& entry : entries) RefuseIfFailing(entry.key);
    for (const PrefsEntry& entry : entries) values_.insert_or_assign(entry.key, entry.value);
}

bool MemoryPrefsStore::HasKey(const std::string& key) const { return values_.contains(key); }

void MemoryPrefsStore::DeleteKey(const std::string& key) {
    RefuseIfFailing(key);
    // Erasing an absent key does nothing, though a refused key has already thrown, present or not.
    values_.erase(key);
}

std::vector<PrefsEntry> MemoryPrefsStore::AllEntries() const {
    std::vector<PrefsEntry> entries;
    entries.reserve(values_.size());
    // The map iterates in key order, which gives the sorted result the interface promises.
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

void MemoryPrefsStore::SetFailWrites(bool failWrites) { failWrites_ = failWrites; }

// Lasts as long as the store: SetFailWrites(false) does not lift it.
void MemoryPrefsStore::RefuseKey(const std::string& key) { refusedKeys_.insert(key); }

void MemoryPrefsStore::RefuseIfFailing(const std::string& key) const {
    if (!failWrites_ && !refusedKeys_.contains(key)) return;
    // Only the key goes into the log: values can be tokens or other things not to leak.
    Log::Warning("Preference store refused to store key '" + key + "': writes are switched off");
    throw PrefsWriteError();
}

}  // namespace platform
