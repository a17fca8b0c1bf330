#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/replay/Replay.h"

namespace vellix {

/// What the command line asks for.
struct GameOptions {
    bool headless = false;
    bool bot = false;
    bool start = false;
    std::optional<double> seconds;  ///< game seconds to run (headless default 120)
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDirectory;
    std::optional<std::string> screenshot;
    bool json = false;
    std::optional<std::string> script;
    std::optional<std::string> dumpState;
    bool firstRun = false;              ///< headless: show the first-run tutorial as a window run does
    std::optional<std::int64_t> clock;  ///< the wall clock's start, Unix seconds (runs on with game time)
    /// Who serves ads: "house", "test" or "off"; by default "test" headless, "house" in a window.
    std::optional<std::string> ads;
    /// The online board to use in place of the settings file's `leaderboard.boardUrl` (the web
    /// page passes its site's board this way).
    std::optional<std::string> boardUrl;
    /// A replay file to play back instead of a run (watched in a window, verified headless).
    std::optional<std::string> replay;
    /// Size of a window run's window, points (tests try others).
    int windowWidth = 540;
    int windowHeight = 960;
    /// A window run plays its sound through SDL_mixer on whatever device SDL opens, even one
    /// nobody hears (tests: the mixer runs as it does for a player).
    bool soundOnAnyDevice = false;
};

/// What a headless run did, printed at its end.
struct RunSummary {
    int score = 0;
    int highScore = 0;
    int lifetimeScore = 0;
    std::int64_t shots = 0;
    std::int64_t returns = 0;
    std::int64_t barHits = 0;
    std::int64_t deathsFall = 0;
    std::int64_t deathsTimer = 0;
    std::size_t ballsAlive = 0;
    std::optional<double> gameOverAt;  ///< game seconds at which the state became gameover
    long long frames = 0;
    double frameMsMedian = 0.0;
    double frameMsP99 = 0.0;

    nlohmann::json ToJson() const;
    std::string ToText() const;
};

/// The game as a program: opens the preference store and reads the settings file, builds the engine with the game scene and
/// runs it in a window or headless, with the bot and a scenario script when asked.
class GameApp {
public:
    explicit GameApp(GameOptions options);

    /// Exit code of a run whose screenshot or state dump could not be written at its end.
    static constexpr int kOutputFailedExitCode = 1;

    /// Runs to the end; returns the process exit code: 0, or kOutputFailedExitCode.
    int Run();

    /// Runs headless and returns the summary (end-to-end tests use this).
    RunSummary RunHeadless();
    /// Opens the preference store of the options, then runs headless.
    RunSummary RunHeadlessWithStore();
    /// The replay of the last run this app recorded (finished, or cut short at the end).
    const std::optional<platform::Replay>& LastReplay() const { return lastReplay_; }

private:
    void OpenPreferences();
    /// Starts the wall clock where --clock says, when it does.
    void StartClock() const;
    int RunWindowed();
    /// Prints a headless run's summary as text, or as one JSON object with --json.
    void PrintSummary(const RunSummary& summary) const;
    int ExitCode() const;

    /// Where replays go: the data folder's replays/, once the data folder is open.
    std::optional<std::filesystem::path> ReplayFolder() const;

    GameOptions options_;
    std::optional<std::filesystem::path> dataFolder_;
    std::optional<platform::Replay> lastReplay_;
    bool outputFailed_ = false;  ///< a screenshot or state dump asked for was not written
};

}  // namespace vellix
