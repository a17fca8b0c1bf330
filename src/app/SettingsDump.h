#pragma once

#include <nlohmann/json.hpp>

namespace vellix {

/// The settings panel in a state dump: `settings` (see the README).
class SettingsDump {
public:
    /// The one key, to merge into a dump.
    static nlohmann::json Capture();
};

}  // namespace vellix
