#pragma once

#include <nlohmann/json.hpp>

namespace vellix {

/// The online board in a state dump: `onlineBoard` (see the README).
class OnlineBoardDump {
public:
    /// The one key, to merge into a dump.
    static nlohmann::json Capture();
};

}  // namespace vellix
