#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace platform {

/// A stored preference value: an integer or a string, never both. Integers that fit 32 bits are
/// always held as int (what every version of the game reads); only a wider one, written through
/// SetInt64, is held as std::int64_t.
using PrefsValue = std::variant<int, std::string, std::int64_t>;

/// value as a stored integer: an int when it fits 32 bits, else a std::int64_t.
inline PrefsValue IntegerPrefsValue(std::int64_t value) {
    if (value >= INT_MIN && value <= INT_MAX) return PrefsValue(static_cast<int>(value));
    return PrefsValue(value);
}

/// The integer a value holds, of either width, or nothing for a string.
inline std::optional<std::int64_t> IntegerOf(const PrefsValue& value) {
    if (const int* narrow = std::get_if<int>(&value)) return *narrow;
    if (const std::int64_t* wide = std::get_if<std::int64_t>(&value)) return *wide;
    return std::nullopt;
}

/// One key of the preference store with its value; state dumps list these.
struct PrefsEntry {
    std::string key;
    PrefsValue value;

    bool operator==(const PrefsEntry&) const = default;
};

}  // namespace platform
