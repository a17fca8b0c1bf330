#pragma once

#include <stdlib.h>

#include <cstdint>
#include <map>
#include <string>

#include "app/GameApp.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"
#include "platform/replay/ReplayCodec.h"
#include "support/ScratchFolder.h"

namespace board::testing {

/// A real recorded run of the game: its replay, the file's bytes and the score it ended with.
struct RecordedRun {
    platform::Replay replay;
    std::string bytes;
    long long score = 0;
};

/// Plays the game as its command line would, with the bot at the bar for seconds of game time
/// (headless, or in a window on SDL's dummy display), and returns the run's replay as every run
/// is recorded. Each seed, length and way is played once per test program.
inline const RecordedRun& BotRun(std::uint64_t seed = 7, double seconds = 20, bool window = false) {
    static std::map<std::tuple<std::uint64_t, double, bool>, RecordedRun> runs;
    RecordedRun& run = runs[{seed, seconds, window}];
    if (!run.bytes.empty()) return run;
    platform::Runtime runtime;
    testkit::ScratchFolder folder("recorded-run");
    vellix::GameOptions options;
    options.headless = !window;
    options.bot = true;
    options.start = true;
    options.seed = seed;
    options.seconds = seconds;
    options.dataDirectory = folder.Path().string();
    if (window) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    {
        vellix::GameApp app(options);
        if (window) app.Run();
        else app.RunHeadlessWithStore();
        platform::Prefs::Use(nullptr);
        if (app.LastReplay()) run.replay = *app.LastReplay();
    }
    if (window) {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
    }
    run.bytes = platform::ReplayCodec::Encode(run.replay);
    run.score = run.replay.finalScore;
    return run;
}

}  // namespace board::testing
