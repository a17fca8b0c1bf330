/*
 * Holds settings as one JSON object in memory, between a Load that tolerates bad files and a Save
 * that writes the whole object back. Load leaves the values untouched unless the text parses to an
 * object, and moves text it cannot use aside. The typed getters look a key up through Find and
 * return the caller's fallback when the value is absent, of the wrong type or not allowed. They
 * share reported_, so a key's fallback is logged once until Set changes that key.
 */
#include "platform/services/SettingsFile.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/DataFile.h"
#include "platform/services/JsonText.h"

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Appending with += adds no separator, so the result is a sibling of the file in the same folder,
// which lets a rename stay on one file system.
fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Moves a broken file out of the way under a name that says when, so that what it held can
// still be looked at and the next save starts a clean file.
void SetAside(const fs::path& file, const std::string& reason) {
    const std::string stamp = DataFile::UtcStamp(DeviceClock::NowUnixSeconds());
    std::error_code error;
    // A second broken file under the same stamp finds the plain name taken and gets the ending -2,
    // the next one -3, and so on.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string suffix = ".corrupt-";
        suffix += stamp;
        if (attempt > 1) suffix += '-' + std::to_string(attempt);
        const fs::path aside = WithSuffix(file, suffix);
        // symlink_status looks at the link itself, so a link that points nowhere still counts as a
        // taken name.
        if (fs::exists(fs::symlink_status(aside, error))) continue;
        fs::rename(file, aside, error);
        // A failed rename ends the search at once and goes on to the warning below the loop.
        if (error) break;
        Log::Warning("Settings file " + file.string() + " was unusable (" + reason + "); moved it aside as " +
                     aside.filename().string() + " and used the defaults");
        return;
    }
    Log::Warning("Settings file " + file.string() + " was unusable (" + reason +
                 ") and could not be moved aside; the defaults are used and the next save replaces it");
}

std::string Shown(const json& value) { return value.dump(); }

}  // namespace

SettingsFile::SettingsFile(fs::path file) : file_(std::move(file)) {}

fs::path SettingsFile::InDirectory(const fs::path& directory) { return directory / "settings.json"; }

namespace {
// The process's settings, in the current Runtime.
struct SharedSettings {
    // Starts with an empty path, so Save refuses until Use puts in settings that have a file.
    SettingsFile settings{fs::path()};
};
}  // namespace

SettingsFile& SettingsFile::Shared() { return Runtime::Current().Get<SharedSettings>().settings; }

// Assigns into the existing object: references from Shared() stay valid and see the new settings,
// but a pointer from Find does not survive.
void SettingsFile::Use(SettingsFile settings) { Shared() = std::move(settings); }

SettingsFile SettingsFile::Load(const fs::path& file) {
    SettingsFile settings(file);
    // The result already knows its path, so a first start without a file is no error and a later
    // Save can create it.
    if (DataFile::Guard(file) == DataFile::Kind::Missing) return settings;
    std::string why;
    const std::optional<std::string> text = DataFile::Read(file, why);
    if (!text) {
        Log::Warning("Settings file " + file.string() + " could not be read (" + why + "); the defaults are used");
        return settings;
    }
    json parsed = JsonText::Parse(*text);
    // Tested before the parse result, so text that is both too deep and discarded is reported by
    // its depth.
    if (JsonText::Depth(*text) > JsonText::kMaxDepth) {
        SetAside(file, "nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels");
    } else if (parsed.is_discarded()) {
        SetAside(file, "not valid JSON");
    } else if (!parsed.is_object()) {
        // Valid JSON such as [1, 2] ends here; Set needs an object, since indexing an array by a
        // key throws.
        SetAside(file, "not a JSON object");
    } else {
        settings.values_ = std::move(parsed);
    }
    return settings;
}

// The pointer leads into values_, so use it before the settings change. A key whose value is JSON
// null is found, and the getters then report it as the wrong type rather than missing.
const json* SettingsFile::Find(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &*found;
}

void SettingsFile::UseDefault(const std::string& key, const std::string& why, const std::string& fallback) const {
    // insert reports false for a key that is already in the set, which silences repeated reads of
    // the same setting.
    if (!reported_.insert(key).second) return;
    Log::Info("Setting '" + key + "' " + why + "; using the default " + fallback);
}

void SettingsFile::UseDefaultOfMissing(const std::string& key, const std::string& fallback) const {
    // Most keys are missing from most files: that is the ordinary case, not news at every start.
    if (!reported_.insert(key).second) return;
    Log::Debug("Setting '" + key + "' is not set; using the default " + fallback);
}

long long SettingsFile::Integer(const std::string& key, long long fallback, long long minimum,
                                long long maximum) const {
    const json* value = Find(key);
    const std::string shownDefault = std::to_string(fallback);
    if (!value) {
        UseDefaultOfMissing(key, shownDefault);
        return fallback;
    }
    // The library counts unsigned values as integers too. 9223372036854775808 is one above the
    // long long maximum and would turn negative in the conversion below, so it is refused here;
    // 3.0 is stored as a float and is refused as well.
    const bool integer =
        value->is_number_integer() &&
        (!value->is_number_unsigned() ||
         value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<long long>::max()));
    if (!integer) {
        UseDefault(key, "is " + Shown(*value) + ", not an integer", shownDefault);
        return fallback;
    }
    const long long read = value->get<long long>();
    // Both bounds are allowed values. A value outside is not clamped: 12 with the range 1..10 and
    // fallback 5 gives 5, not 10.
    if (read < minimum || read > maximum) {
        UseDefault(key, "is " + Shown(*value) + ", outside " + std::to_string(minimum) + ".." + std::to_string(maximum),
                   shownDefault);
        return fallback;
    }
    return read;
}

double SettingsFile::Number(const std::string& key, double fallback, double minimum, double maximum) const {
    const json* value = Find(key);
    // Goes through json for a short text: 0.5 is shown as 0.5, where std::to_string would give
    // 0.500000.
    const std::string shownDefault = Shown(json(fallback));
    if (!value) {
        UseDefaultOfMissing(key, shownDefault);
        return fallback;
    }
    if (!value->is_number()) {
        UseDefault(key, "is " + Shown(*value) + ", not a number", shownDefault);
        return fallback;
    }
    const double read = value->get<double>();
    // The finite test is needed because NaN compares false with both bounds and would pass as in
    // range.
    if (!std::isfinite(read) || read < minimum || read > maximum) {
        UseDefault(key, "is " + Shown(*value) + ", outside " + Shown(json(minimum)) + ".." + Shown(json(maximum)),
                   shownDefault);
        return fallback;
    }
    return read;
}

bool SettingsFile::Flag(const std::string& key, bool fallback) const {
    const json* value = Find(key);
    const std::string shownDefault = fallback ? "true" : "false";
    if (!value) {
        UseDefaultOfMissing(key, shownDefault);
        return fallback;
    }
    // Nothing is converted: 1 or "true" in the file gives the fallback.
    if (!value->is_boolean()) {
        UseDefault(key, "is " + Shown(*value) + ", not true or false", shownDefault);
        return fallback;
    }
    return value->get<bool>();
}

std::string SettingsFile::Choice(const std::string& key, const std::string& fallback,
                                 const std::set<std::string>& allowed) const {
    // The lambda borrows allowed, which is enough because Text calls it before returning. The
    // fallback itself is not checked against the set.
    return Text(key, fallback, [&allowed](const std::string& text) { return allowed.count(text) > 0; });
}

std::string SettingsFile::Text(const std::string& key, const std::string& fallback,
                               const std::function<bool(const std::string&)>& valid) const {
    const json* value = Find(key);
    const std::string shownDefault = Shown(json(fallback));
    if (!value) {
        UseDefaultOfMissing(key, shownDefault);
        return fallback;
    }
    if (!value->is_string()) {
        UseDefault(key, "is " + Shown(*value) + ", not a text", shownDefault);
        return fallback;
    }
    const std::string read = value->get<std::string>();
    // An empty valid function accepts every text.
    if (valid && !valid(read)) {
        UseDefault(key, "is " + Shown(*value) + ", which is not allowed", shownDefault);
        return fallback;
    }
    return read;
}

void SettingsFile::Set(const std::string& key, json value) {
    values_[key] = std::move(value);
    // Forgetting the key lets a newly set value that turns out unusable be logged again.
    reported_.erase(key);
}

bool SettingsFile::Save() const {
    if (file_.empty()) {
        Log::Error("Settings not saved: they have no file");
        return false;
    }
    std::string why;
    // A bare file name has an empty parent path, so there is no folder to make.
    if (!file_.parent_path().empty() && !DataFile::MakePrivateFolder(file_.parent_path(), why)) {
        Log::Error("Settings not saved to " + file_.string() + ": " + why + "; the file keeps its old values");
        return false;
    }
    // New files are the player's alone: they can hold a publisher's credential. A file the
    // player gave other permissions keeps them.
    if (!DataFile::Replace(file_, values_.dump(2) + "\n", 0600, why)) {
        Log::Error("Settings not saved to " + file_.string() + ": " + why + "; the file keeps its old values");
        return false;
    }
    return true;
}

}  // namespace platform
