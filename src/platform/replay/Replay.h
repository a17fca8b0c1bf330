#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace platform {

/// What reached the simulation in one fixed step, besides the events of the step.
struct ReplayFrame {
    Input::FrameState input;
    bool focusLost = false;  ///< the window lost the keyboard focus before this step
    bool focusGained = false;
    int screenWidth = 0;  ///< pixels the pointer is measured in
    int screenHeight = 0;
    bool operator==(const ReplayFrame&) const = default;
};

/// Something the game was told or asked in a step that no input carries: a run started from the
/// command line, a rewarded video's readiness or outcome, a power-up placed by a script. Kinds and
/// meanings belong to the game; the engine only stores and hands them back in order.
struct ReplayEvent {
    std::uint32_t frame = 0;  ///< steps of the replay done when it happened (0: before the first)
    std::uint8_t kind = 0;
    std::int64_t value = 0;
    std::string text;
    bool operator==(const ReplayEvent&) const = default;
};

/// A digest of the simulation's state at the end of a step.
struct ReplayCheckpoint {
    std::uint32_t frame = 0;  ///< steps done (1: after the first)
    std::uint64_t digest = 0;
    bool operator==(const ReplayCheckpoint&) const = default;
};

/// One recorded run, from the scene it was played in being built to its end: enough to play the
/// same run again step by step and to tell at which step it stopped being the same.
struct Replay {
    /// Which simulation made it: a replay plays the same only on the same simulation.
    std::string simulationVersion;
    std::uint64_t seed = 0;  ///< the game's random source, seeded as the scene was built
    // The engine's clock as the scene was built: routines wait on these very values.
    double scaledTime = 0.0;
    double unscaledTime = 0.0;
    std::uint64_t startFrame = 0;  ///< the engine's frames done
    float timeScale = 1.0f;
    /// The settings that change play or its look, as name and value (the game's own names).
    std::vector<std::pair<std::string, std::string>> settings;

    /// One frame per fixed step, encoded (ReplayFrameWriter, ReplayFrameReader): a long run stays
    /// a few bytes a step in memory as in the file.
    std::string frameBytes;
    std::uint32_t frameCount = 0;
    std::vector<ReplayEvent> events;  ///< in the order they happened
    std::vector<ReplayCheckpoint> checkpoints;
    std::int64_t finalScore = 0;
    /// The run ended (game over) rather than being cut short (the program stopped mid-run).
    bool runOver = false;

    /// The value of a setting, or fallback when the replay does not carry it.
    std::string Setting(const std::string& name, const std::string& fallback = {}) const;
    bool operator==(const Replay&) const = default;
};

}  // namespace platform
