/*
 * Plays whole game runs, takes the replay each one leaves, and plays that replay back to see
 * whether it gives the same run. The fixture turns a Build into GameOptions, runs the game and
 * returns the replay with its score; the tests then verify it, watch it, edit it, damage its file,
 * or look at what the data folder kept. Runs within one test share a data folder, so stored scores
 * and replays carry over from one to the next and the order of recordings matters. The expected
 * frames and script times belong to the fixed seeds and must be measured again when the simulation
 * changes.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "app/ReplayPlayback.h"
#include "app/RunRecording.h"
#include "game/services/RunTape.h"
#include "end_to_end/PrivateFolderTest.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/Prefs.h"
#include "platform/replay/ReplayCodec.h"
#include "platform/replay/ReplayFile.h"
#include "support/ReplayEdits.h"

namespace vellix {
namespace {

namespace fs = std::filesystem;
using platform::Replay;

/// How a run was played: headless or in a window, drawn or not, with or without sound, the bot
/// or nobody at the bar, at a window size.
struct Build {
    // Labels the failure messages only; it has no effect on the run.
    std::string name;
    bool window;
    // Read only for a headless run, where it asks for a screenshot; a window run ignores it.
    bool drawn;
    bool bot;
    double seconds;  ///< 0: play to game over
    int width = 540;
    int height = 960;
    bool sound = false;  ///< a window run's sound goes through SDL_mixer (on the dummy device)
    std::string script;  ///< a scenario script played into the run
};

// Two process states are in play: the fixture's runtime_ lasts for the whole test, while Record()
// makes a shorter one for each run. Tests that build a GameApp themselves use the fixture's.
class ReplayTest : public testing::PrivateFolderTest {
protected:
    // The variables must be set before a test opens its first window or sound device, since SDL
    // reads them when it picks its drivers.
    void SetUp() override {
        PrivateFolderTest::SetUp();
        // A window without a display, and a sound device that plays into nothing.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // The environment belongs to the whole process, so the variables are removed here or later
    // tests in the same binary would inherit them.
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_AUDIODRIVER");
        PrivateFolderTest::TearDown();
    }

    // Writes the script file as a side effect, always under the same name, so a second scripted
    // Build in one test replaces the first one's script.
    GameOptions Options(const Build& build, std::uint64_t seed) const {
        GameOptions options;
        options.headless = !build.window;
        options.bot = build.bot;
        options.start = true;
        options.seed = seed;
        // Zero becomes a limit of 300 s of game time, not an endless run. It works as "to game
        // over" because the idle runs used here end well before that, at about 85 s for seed 3.
        if (build.seconds > 0) options.seconds = build.seconds;
        else options.seconds = 300;
        options.dataDirectory = (folder_ / "data").string();
        // Asking for a screenshot is what makes a headless run draw its frames.
        if (build.drawn && !build.window) options.screenshot = (folder_ / "shot.png").string();
        options.windowWidth = build.width;
        options.windowHeight = build.height;
        options.soundOnAnyDevice = build.sound;
        if (!build.script.empty()) {
            const fs::path script = folder_ / "script.txt";
            std::ofstream(script) << build.script;
            options.script = script.string();
        }
        return options;
    }

    /// Plays a run and returns its replay and the score the run ended with.
    std::pair<Replay, std::int64_t> Record(const Build& build, std::uint64_t seed = 5) {
        // The run's own process state: the store it opens is closed when it is over.
        platform::Runtime runtime;
        // Declared after the runtime, so the app is destroyed first, while the process state it
        // uses still exists.
        GameApp app(Options(build, seed));
        // Stays -1 for a window run, because Run() returns only an exit code. The replay's own
        // finalScore is returned then, so the score is an independent figure only for headless
        // runs.
        std::int64_t score = -1;
        if (build.window) {
            EXPECT_EQ(app.Run(), 0) << build.name;
        } else {
            score = app.RunHeadlessWithStore().score;
        }
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value. Without a replay the code goes on with a default one, and the caller's checks
        // have to notice.
        EXPECT_TRUE(app.LastReplay()) << build.name;
        Replay replay = app.LastReplay().value_or(Replay{});
        return {replay, score < 0 ? replay.finalScore : score};
    }

    /// The data folder's files with their sizes and contents' first bytes, to see nothing changed.
    std::map<std::string, std::string> Listing() const {
        // Keyed by full path, so an added or removed file shows up as well as a changed one. A
        // change beyond the first 64 bytes that keeps the size is not seen.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::string head(64, '\0');
            file.read(head.data(), 64);
            // gcount() cuts the buffer to what was read: a 10-byte file gives "10:" and its 10
            // bytes, an empty one just "0:".
            files[entry.path().string()] = std::to_string(entry.file_size()) + ":" + head.substr(0, file.gcount());
        }
        return files;
    }
};

TEST_F(ReplayTest, EveryWayTheGameRunsGivesAReplayThatVerifiesWithTheSameScore) {
    const std::vector<Build> builds = {
        {"headless, bot, undrawn", false, false, true, 30},
        {"headless, bot, drawn", false, true, true, 30},
        {"headless, nobody at the bar, to game over", false, false, false, 0},
        // The last ball of this seed's idle run falls at about 76 s: the second chance is taken
        // and its video watched, and the run goes on to its game over.
        {"headless, a second chance after a video", false, false, false, 0, 540, 960, false,
         "at 78 click OneMoreChanceButton\nat 80 video finish\n"},
        {"window 540x960 with sound", true, true, true, 3, 540, 960, true},
        {"window 360x640 without sound", true, true, true, 3, 360, 640, false},
    };
    for (const Build& build : builds) {
        // The scripted build needs seed 3, because its clicks at 78 and 80 s are timed to that
        // seed's last ball; the others use seed 5.
        const auto [replay, score] = Record(build, build.script.empty() ? 5 : 3);
        ASSERT_GT(replay.frameCount, 0u) << build.name;
        EXPECT_EQ(replay.finalScore, score) << build.name;
        // Only the builds with 0 seconds play to the end; the timed ones are cut off while the run
        // is still going.
        EXPECT_EQ(replay.runOver, build.seconds == 0) << build.name;
        EXPECT_EQ(replay.simulationVersion, RunRecording::SimulationVersion());
        const ReplayVerdict verdict = ReplayPlayback::Verify(replay);
        EXPECT_TRUE(verdict.verified) << build.name << ": " << verdict.ToText();
        EXPECT_EQ(verdict.replayedScore, score) << build.name;
        // Verification must have compared the checkpoints to the last one, not merely reached the
        // right score.
        EXPECT_EQ(verdict.checkpointsMatched, replay.checkpoints.size()) << build.name;
        if (!build.script.empty()) {
            const bool outcome =
                std::any_of(replay.events.begin(), replay.events.end(), [](const platform::ReplayEvent& event) {
                    // The tape keeps the kind as a plain byte, so the enum value is cast before
                    // comparing.
                    return event.kind == static_cast<std::uint8_t>(RunTape::Event::VideoOutcome);
                });
            EXPECT_TRUE(outcome) << "the video's outcome is on the tape";
        }
    }
}

TEST_F(ReplayTest, TheWatchWindowPlaysTheRunAsItWasAtEverySpeed) {
    // Recorded headless and undrawn, then watched in a window: neither drawing nor playback speed
    // may change the outcome.
    const auto [replay, score] = Record({"bot", false, false, true, 4});
    for (const double speed : {1.0, 4.0}) {
        const auto verdict = ReplayPlayback::Watch(replay, {speed, true});
        ASSERT_TRUE(verdict) << "no window";
        EXPECT_TRUE(verdict->verified) << speed << "x: " << verdict->ToText();
        EXPECT_EQ(verdict->replayedScore, score);
    }
}

TEST_F(ReplayTest, TheLeaderboardOffersToWatchTheBestRunOnceThereIsOne) {
    const fs::path script = folder_ / "watch.txt";
    // The first run of this seed ends at about 85 s; its leaderboard offers its replay.
    std::ofstream(script) << "at 90 click LeaderboardButton\nat 92 click WatchButton\nat 93 dump " +
                                 (folder_ / "state.json").string() + "\n";
    GameOptions options = Options({"watch", false, false, false, 0}, 3);
    // Replaces the 300 s that Options() gives for 0 seconds; the run stops one second after the
    // script's dump at 93.
    options.seconds = 94;
    options.script = script.string();
    GameApp app(options);
    app.RunHeadlessWithStore();
    std::ifstream file(folder_ / "state.json");
    const nlohmann::json state = nlohmann::json::parse(file);
    const std::string best = (folder_ / "data" / "replays" / RunRecording::kBestFile).string();
    // Compares the whole list, so the button must have opened exactly one replay, and it must be
    // the best run's file.
    EXPECT_EQ(state["leaderboard"]["replaysWatched"], nlohmann::json::array({best}));
    EXPECT_EQ(state["texts"]["LeaderboardGUI/WatchButton/Label"], "WATCH");
    EXPECT_EQ(state["replay"]["recording"], false) << "the run's tape ended with its game-over screen";
}

using testkit::WithPointerMoved;

TEST_F(ReplayTest, AnEditedOrForgedReplayOrAChangedSimulationIsCaughtAtItsFirstCheckpoint) {
    const auto [replay, score] = Record({"bot", false, false, true, 30});
    ASSERT_GT(score, 0);
    // Only the claimed score differs, so each step still matches and the mismatch shows at the
    // very end, at frameCount.
    Replay raised = replay;
    raised.finalScore = score + 1000;
    Replay reseeded = replay;
    reseeded.seed += 1;
    // The third case changes input from step 900. The checkpoints before the change still match,
    // and the next one, at 960 = 16 × 60, catches it. A wrong seed is already caught at the first,
    // 60.
    const struct {
        std::string name;
        Replay replay;
        std::optional<std::uint32_t> divergedAt;
    } cases[] = {
        {"the score raised", raised, replay.frameCount},
        {"another seed", reseeded, 60},
        {"the bar moved for 100 steps", WithPointerMoved(replay, 900, 1000, 60.0f), 960},
    };
    for (const auto& test : cases) {
        const ReplayVerdict verdict = ReplayPlayback::Verify(test.replay);
        EXPECT_FALSE(verdict.verified) << test.name;
        EXPECT_EQ(verdict.divergedAtFrame, test.divergedAt) << test.name << ": " << verdict.ToText();
    }
    // The same replay on a simulation with one physics constant changed (gravity 0.1 % stronger).
    ReplayPlayback::Options changed;
    // Changes the engine that replays, not the replay. If the physics module were not found,
    // nothing would change and the check below would fail, so the case cannot pass by accident.
    changed.adjustSimulation = [](platform::Engine& engine) {
        if (auto* physics = engine.Module<platform::PhysicsModule>()) {
            physics->SetGravity(physics->Settings().gravity * 1.001f);
        }
    };
    const ReplayVerdict verdict = ReplayPlayback::Verify(replay, changed);
    EXPECT_FALSE(verdict.verified);
    EXPECT_EQ(verdict.divergedAtFrame, 60u) << verdict.ToText();
    // Also shows that the stronger gravity stayed within its own playback and did not leak into
    // the next.
    EXPECT_TRUE(ReplayPlayback::Verify(replay).verified) << "the untouched replay still verifies";
    // Out of CPU time before the end: not verified, and said so.
    ReplayPlayback::Options hurried;
    // Far less than a full playback needs, so the limit is certain to strike before the last
    // frame.
    hurried.cpuSecondsLimit = 1e-6;
    const ReplayVerdict cut = ReplayPlayback::Verify(replay, hurried);
    EXPECT_TRUE(cut.timedOut);
    EXPECT_FALSE(cut.verified);
    EXPECT_LT(cut.framesPlayed, replay.frameCount);
}

TEST_F(ReplayTest, AHandMadeReplayOfAnyWellFormedInputPlaysWithoutHarm) {
    const auto [replay, score] = Record({"bot", false, false, true, 10});
    std::uint32_t state = 99;
    // A small generator with a fixed start, so each test run tries the same mutations. Unsigned
    // arithmetic wraps at 2^32 by definition; the first value is 99 × 1664525 + 1013904223 =
    // 1178692198.
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    int played = 0;
    // Stops after five mutants that decode, or after 200 tries, which bounds the test's time
    // however many are refused.
    for (int trial = 0; trial < 200 && played < 5; ++trial) {
        Replay mutated = replay;
        for (int flips = 0; flips < 4; ++flips) {
            // Since C++17 the right side of an assignment is evaluated first: one draw gives the
            // new byte, its low 8 bits, and the next gives the position.
            mutated.frameBytes[next() % mutated.frameBytes.size()] = static_cast<char>(next());
        }
        platform::ReplayCodec::DecodeError error;
        // Encoding anew makes a whole file around the changed bytes, so a refusal here concerns
        // the input itself and not a damaged file.
        const auto decoded = platform::ReplayCodec::Decode(platform::ReplayCodec::Encode(mutated), error);
        if (!decoded) continue;
        ++played;
        // Under the sanitizers of the test build, this is where a bad input would show.
        const ReplayVerdict verdict = ReplayPlayback::Verify(*decoded);
        // A mutation need not alter the run's outcome, so passing is allowed, but then the score
        // must be the claimed one.
        if (verdict.verified) EXPECT_EQ(verdict.replayedScore, decoded->finalScore);
        else EXPECT_TRUE(verdict.divergedAtFrame) << "a replay that fails says where";
    }
    // Guards against a loop in which each mutant was refused and nothing was tested.
    EXPECT_GT(played, 0);
}

TEST_F(ReplayTest, DamagedTruncatedOversizedAndForeignFilesStopWithOneLineAndTouchNothing) {
    const auto [replay, score] = Record({"bot", false, false, true, 10});
    const std::string good = platform::ReplayCodec::Encode(replay);
    const fs::path files = folder_ / "files";
    fs::create_directories(files);
    auto put = [&files](const std::string& name, const std::string& bytes) {
        std::ofstream(files / name, std::ios::binary) << bytes;
        return (files / name).string();
    };
    std::string damaged = good;
    // Flips a single bit in the middle and keeps the length, so only a check of the contents can
    // notice.
    damaged[good.size() / 2] = static_cast<char>(damaged[good.size() / 2] ^ 0x10);
    Replay other = replay;
    other.simulationVersion = "vellix 0.1.0 rules 0";
    Replay raised = replay;
    raised.finalScore += 1;
    const std::string oversized = put("oversized.vxr", good);
    // One byte over the limit, with a good replay at the front, so the size alone is the reason to
    // refuse it.
    fs::resize_file(oversized, platform::ReplayFile::kMostFileBytes + 1);
    // Exit code 2 means the file could not be played, 3 that it played but did not match its
    // claims, and 0 that it verified.
    const struct {
        std::string path;
        int exitCode;
        std::string message;
    } cases[] = {
        {put("damaged.vxr", damaged), 2, "damaged replay"},
        {put("truncated.vxr", good.substr(0, good.size() / 2)), 2, "damaged replay"},
        {oversized, 2, "larger than a replay may be"},
        {put("notes.txt", "just some text\n"), 2, "not a Vellix replay"},
        {put("empty.vxr", ""), 2, "not a Vellix replay"},
        {(files / "missing.vxr").string(), 2, "no replay file"},
        {files.string(), 2, "no replay file"},
        {put("other.vxr", platform::ReplayCodec::Encode(other)), 2, "was recorded by vellix 0.1.0 rules 0"},
        {put("raised.vxr", platform::ReplayCodec::Encode(raised)), 3, ""},
        {put("good.vxr", good), 0, ""},
    };
    // Taken after the table above, whose put() calls write the files; any earlier and those files
    // would count as changes.
    const auto before = Listing();
    for (const auto& test : cases) {
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int code = ReplayPlayback::RunFile(test.path, true, true);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, test.exitCode) << test.path << err;
        if (test.exitCode == 2) {
            EXPECT_NE(err.find(test.message), std::string::npos) << err;
            EXPECT_EQ(err.rfind("vellix: ", 0), 0u) << err;
            // The first line break must also be the last character, which allows one line and no
            // more.
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "not one line: " << err;
            EXPECT_TRUE(out.empty()) << out;
        } else {
            const nlohmann::json verdict = nlohmann::json::parse(out);
            EXPECT_EQ(verdict["verified"], test.exitCode == 0) << out;
            // The score reported is the one played back, not the one claimed: raised.vxr claims
            // score + 1 and still reports score.
            EXPECT_EQ(verdict["score"], score) << out;
        }
    }
    EXPECT_EQ(Listing(), before) << "playing replays changed a file";
}

TEST_F(ReplayTest, TheDataFolderKeepsTheLastRunAndTheBestFinishedRun) {
    const fs::path replays = folder_ / "data" / "replays";
    const Build toGameOver{"to game over", false, false, false, 0};
    const auto [first, firstScore] = Record(toGameOver, 3);
    platform::ReplayCodec::DecodeError error;
    const auto best = platform::ReplayFile::Read(replays / RunRecording::kBestFile, error);
    ASSERT_TRUE(best) << error.message;
    // One finished run in a fresh folder is both the best and the last, and both files must hold
    // it completely.
    EXPECT_EQ(*best, first);
    EXPECT_EQ(*platform::ReplayFile::Read(replays / RunRecording::kLastFile, error), first);

    // A better best stays; a cut-short run is the last run but never the best.
    Replay better = first;
    // Only the number is raised, so this replay would not verify; keeping the best must go by the
    // stored score.
    better.finalScore = firstScore + 500;
    std::string writeError;
    ASSERT_TRUE(platform::ReplayFile::Write(replays / RunRecording::kBestFile, better, writeError)) << writeError;
    const auto [cut, cutScore] = Record({"cut short", false, false, true, 20}, 4);
    EXPECT_FALSE(cut.runOver);
    EXPECT_EQ(*platform::ReplayFile::Read(replays / RunRecording::kLastFile, error), cut);
    EXPECT_EQ(platform::ReplayFile::Read(replays / RunRecording::kBestFile, error)->finalScore, firstScore + 500);

    // A best that cannot be read gives way to the next finished run.
    std::ofstream(replays / RunRecording::kBestFile, std::ios::trunc) << "garbage";
    const auto [again, againScore] = Record(toGameOver, 3);
    EXPECT_EQ(platform::ReplayFile::Read(replays / RunRecording::kBestFile, error)->finalScore, againScore);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(replays)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"best.vxr", "last.vxr"})) << "no temporary file is left";
    // The mask leaves out the file type and special bits; the owner alone may read, write and
    // enter the folder.
    EXPECT_EQ(fs::status(replays).permissions() & fs::perms::all, fs::perms::owner_all);

    // A link in the place of the folder leads nowhere: nothing is written through it.
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directories(elsewhere);
    // The real folder has to go first, since a link cannot be created where something already
    // exists.
    fs::remove_all(replays);
    fs::create_directory_symlink(elsewhere, replays);
    const auto [linked, linkedScore] = Record(toGameOver, 3);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(fs::is_symlink(replays));
}

TEST_F(ReplayTest, ARunAfterASceneReloadVerifiesOnItsOwn) {
    // PlayButton is clicked twice because the first click leaves the game-over screen for the menu
    // and only the second starts a run.
    const fs::path script = folder_ / "again.txt";
    // Game over comes at about 85 s for this seed; then play again, fire, place a power-up.
    std::ofstream(script)
        << "at 100 click PlayButton\nat 102 click PlayButton\nat 110 key press A\nat 111 powerup MoreBalls\n";
    GameOptions options = Options({"twice", false, false, false, 0}, 3);
    options.seconds = 260;
    options.script = script.string();
    GameApp app(options);
    const RunSummary summary = app.RunHeadlessWithStore();
    ASSERT_TRUE(app.LastReplay());
    const Replay& second = *app.LastReplay();
    EXPECT_GT(second.startFrame, 0u) << "the second run's scene";
    EXPECT_NE(second.seed, 3u) << "each scene has a seed of its own";
    EXPECT_TRUE(second.runOver);
    // After two runs, both the replay and the summary must describe the second.
    EXPECT_EQ(second.finalScore, summary.score);
    // Verifies from the second replay alone: its own seed and start must be enough, without
    // playing the first run.
    const ReplayVerdict verdict = ReplayPlayback::Verify(second);
    EXPECT_TRUE(verdict.verified) << verdict.ToText();
}

}  // namespace
}  // namespace vellix
