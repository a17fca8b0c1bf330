#pragma once

#include <string>
#include <variant>

namespace platform {

/// A stored preference value: a 32-bit integer or a string, never both.
using PrefsValue = std::variant<int, std::string>;

/// One key of the preference store with its value; state dumps list these.
struct PrefsEntry {
    std::string key;
    PrefsValue value;

    bool operator==(const PrefsEntry&) const = default;
};

}  // namespace platform
