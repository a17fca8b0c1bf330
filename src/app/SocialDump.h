#pragma once

#include <nlohmann/json.hpp>

namespace vellix {

/// The social services in a state dump: `dialogs`, `urlsOpened`, `leaderboard`, `share` and
/// `like` (see the README).
class SocialDump {
public:
    /// The five keys, to merge into a dump.
    static nlohmann::json Capture();
};

}  // namespace vellix
