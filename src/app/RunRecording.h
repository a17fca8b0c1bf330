#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/replay/Replay.h"

namespace platform {
class Engine;
class ReplayRecorder;
}  // namespace platform

namespace vellix {

/// Records every run of a program as a replay: each time the scene is built it seeds the game's
/// random source afresh (the first time from --seed when given) and opens a tape with the seed,
/// the clock and the settings that change play; when the run is over (the game-over screen is
/// up) or the program stops mid-run, the replay goes to `replays/last.vxr` in the data folder,
/// and to `replays/best.vxr` when it is a finished run that beats the best kept there. Both are
/// written atomically; a refused write is logged and the game goes on.
class RunRecording {
public:
    /// firstSeed seeds the first scene (nullopt: a random seed); replays go to folder (nullopt:
    /// none are written, the last one is only kept in memory).
    RunRecording(std::optional<std::uint64_t> firstSeed, std::optional<std::filesystem::path> folder);

    /// Adds the recorder to the engine (after the services module).
    void AddTo(platform::Engine& engine);
    /// Call as the scene is built (first load and every reload), before the game's objects.
    void SceneBuilding();
    /// Ends the tape of a run still going (the program stops).
    void Stop();

    /// The last replay recorded in this program, if any.
    const std::optional<platform::Replay>& Last() const { return last_; }

    /// The simulation this build plays: its version and the revision of its rules. A replay plays
    /// the same only where this is the same.
    static std::string SimulationVersion();
    /// The settings a replay carries (the names and values playback reads back).
    static std::vector<std::pair<std::string, std::string>> CurrentSettings();

    static constexpr const char* kLastFile = "last.vxr";
    static constexpr const char* kBestFile = "best.vxr";

private:
    void Save(platform::Replay&& replay);
    /// Gives a finished run's replay to the online board's client, for the score it just queued.
    static void AttachToOnlineScore(const platform::Replay& replay);
    bool BeatsBest(const platform::Replay& replay) const;

    std::optional<std::uint64_t> nextSeed_;
    std::optional<std::filesystem::path> folder_;
    platform::ReplayRecorder* recorder_ = nullptr;
    std::optional<platform::Replay> last_;
};

}  // namespace vellix
