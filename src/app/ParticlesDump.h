#pragma once

#include <nlohmann/json.hpp>

namespace vellix {

/// The live particles of the running scene (the bursts where balls hit the bar or a power-up),
/// as JSON, part of the state dump:
///   particles  {count, colors: {"#rrggbb": n}} every particle alive in an active particle system,
///              and how many of them carry each start colour.
class ParticlesDump {
public:
    /// The key above, as one object to merge into the state dump.
    static nlohmann::json Capture();
};

}  // namespace vellix
