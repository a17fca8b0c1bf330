/*
 * Turns the program's arguments into a CommandLine: the options to run with, or an exit code when
 * the program should stop at once. ParseCommandLine builds a CLI11 app, and AddOptions binds each
 * option to a field of GameOptions and hangs a check on those whose values need one. The Check
 * functions share one convention: an empty string accepts the value, and other text is the reason
 * for refusing it. They run while parsing, so a bad number, script or output path ends in a usage
 * error before a game starts.
 */
#include "app/CommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "app/ScenarioScript.h"
#include "platform/services/BoardClient.h"

#ifndef VELLIX_VERSION
// Must be a string literal, since the --version text is made by joining it to another literal.
#define VELLIX_VERSION "unknown"
#endif

namespace vellix {

namespace {

namespace fs = std::filesystem;

/// Whether text is wholly one number of type T (no sign other than '-', no spaces).
template <typename T>
bool ReadWhole(const std::string& text, T& value) {
    // from_chars skips no leading spaces and reports empty or out-of-range text as an error. The
    // end test refuses trailing characters: "12x" reads as 12 but stops at the x.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

/// The range of --seconds in plain numbers.
std::string SecondsRange() {
    // A stream writes a whole floating-point value without the six decimals std::to_string would
    // add.
    std::ostringstream text;
    text << "above 0 and at most " << kMaximumSeconds << " (one day)";
    return text.str();
}

// from_chars also reads "inf" and "nan" as doubles, so a successful parse alone is not enough.
std::string CheckSeconds(const std::string& text) {
    double seconds = 0.0;
    if (ReadWhole(text, seconds) && std::isfinite(seconds) && seconds > 0.0 && seconds <= kMaximumSeconds) return "";
    return "'" + text + "' is not a number of game seconds " + SecondsRange();
}

// The type sets the range: for an unsigned target from_chars refuses a minus sign, and
// 18446744073709551616 overflows and is refused too.
std::string CheckSeed(const std::string& text) {
    std::uint64_t seed = 0;
    if (ReadWhole(text, seed)) return "";
    return "'" + text + "' is not a whole number from 0 to 18446744073709551615";
}

std::string CheckClock(const std::string& text) {
    std::int64_t seconds = 0;
    // Up to the year 9999, so that every date the game shows can be written.
    if (ReadWhole(text, seconds) && seconds >= 0 && seconds <= 253402300799) return "";
    // The limit is repeated here as text, so change it together with the test above.
    return "'" + text + "' is not a Unix time in whole seconds from 0 to 253402300799";
}

std::string CheckBoardUrl(const std::string& text) {
    if (platform::BoardClient::ValidUrl(text)) return "";
    return "'" + text + "' is not a board URL: http://host[:port] or https://host[:port], no path";
}

std::string CheckFolderName(const std::string& text) {
    return text.empty() ? "needs a folder name, not an empty one" : "";
}

// Looks at the name only: a file that does not exist passes here.
std::string CheckFileName(const std::string& text) { return text.empty() ? "needs a file name, not an empty one" : ""; }

// Loads the whole script just to learn whether it is valid; the result is dropped and the option
// keeps the path.
std::string CheckScript(const std::string& path) {
    std::string error;
    if (ScenarioScript::Load(path, error)) return "";
    return path + " " + error;
}

/// Whether the file at path can be opened for writing: an existing file is opened without
/// being truncated, a new one is made and removed again, so nothing is changed or left behind.
/// Trying is the only sure test: access() says yes to root on any file system that is not
/// read-only, and knows nothing of mounts such as /sys that refuse new files.
int OpenProblem(const std::string& path, bool exists) {
    // O_EXCL makes the open fail if a file has appeared at the path in the meantime, so the unlink
    // below removes only a file made here. O_NONBLOCK keeps a named pipe without a reader from
    // hanging the start; the open fails instead.
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL);
    const int descriptor = open(path.c_str(), flags, 0644);
    if (descriptor < 0) return errno;
    close(descriptor);
    if (!exists) unlink(path.c_str());
    return 0;
}

/// Why a file could not be written at path, or nothing.
std::string CheckWritableFile(const std::string& path) {
    if (path.empty()) return "needs a file name, not an empty one";
    // The error_code overloads do not throw; a path that cannot be examined simply counts as
    // false.
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) return path + " is a folder, not a file";
    fs::path folder = fs::path(path).parent_path();
    // A bare name such as "out.png" has no parent path and means the current folder.
    if (folder.empty()) folder = ".";
    if (!fs::exists(folder, ignored)) return "folder " + folder.string() + " does not exist";
    if (!fs::is_directory(folder, ignored)) return folder.string() + " is not a folder";
    // symlink_status does not follow links, so a link to a missing target counts as existing. It
    // is then opened without O_CREAT, fails, and is never unlinked.
    const bool exists = fs::exists(fs::symlink_status(path, ignored));
    if (const int problem = OpenProblem(path, exists); problem != 0) {
        return path + " cannot be written (" + std::strerror(problem) + ")";
    }
    return "";
}

CLI::Validator Check(std::string (*check)(const std::string&)) {
    // CLI11 hands over the text by mutable reference, but the checks take it as const, so the
    // value stays as typed. The empty description adds nothing to the help text.
    return CLI::Validator([check](std::string& text) { return check(text); }, "");
}

// CLI11 keeps references to the fields of options, so options must outlive the parse.
void AddOptions(CLI::App& app, GameOptions& options) {
    app.set_version_flag("--version", "vellix " VELLIX_VERSION);
    app.add_flag("--headless", options.headless,
                 "Run without a window or sound device, on a fixed step, as fast as possible");
    app.add_flag("--bot", options.bot, "Let the autopilot play through the pointer (implies --start)");
    app.add_flag("--start", options.start, "Start a run at once, as the menu's play button does");
    app.add_flag("--first-run", options.firstRun, "Headless: show the first-run tutorial as a window run does");
    app.add_option("--seconds", options.seconds, "Game seconds to run, " + SecondsRange() + "; headless default 120")
        ->check(Check(CheckSeconds));
    app.add_option("--seed", options.seed, "Seed of the random source, 0 to 2^64-1 (same seed, same run)")
        ->check(Check(CheckSeed));
    app.add_option("--clock", options.clock, "Start the game's wall clock at this Unix time (whole seconds)")
        ->check(Check(CheckClock));
    app.add_option("--data-dir", options.dataDirectory, "Folder of the preference store")
        ->check(Check(CheckFolderName));
    app.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame to this file")
        ->check(Check(CheckWritableFile));
    app.add_flag("--json", options.json, "Print the headless summary as one JSON object");
    app.add_option("--script", options.script, "Play a scenario script (see the README)")->check(Check(CheckScript));
    app.add_option("--ads", options.ads,
                   "Ads: house (the game's own promotions), test (scriptable) or off; "
                   "headless default test, window default house")
        ->check(CLI::IsMember({"house", "test", "off"}));
    app.add_option("--board-url", options.boardUrl,
                   "The online board to send scores to, in place of the settings file's leaderboard.boardUrl")
        ->check(Check(CheckBoardUrl));
    app.add_option("--dump-state", options.dumpState, "Write a JSON state dump to this file at the end")
        ->check(Check(CheckWritableFile));
    CLI::Option* replay =
        app.add_option("--replay", options.replay,
                       "Play a replay file: watch it in a window, or with --headless verify it (exit 0 verified, "
                       "3 diverged, 2 damaged or foreign)")
            ->check(Check(CheckFileName));
    // A replay brings its own input, seed and settings.
    for (const char* other : {"--bot", "--start", "--first-run", "--seconds", "--seed", "--script", "--ads",
                              "--dump-state", "--screenshot", "--clock", "--data-dir"}) {
        // get_option throws for an unknown name, so the listed options must be added before this
        // loop. The exclusion works both ways, whatever the order on the command line. --headless,
        // --json and --board-url stay allowed with a replay.
        replay->excludes(app.get_option(other));
    }
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLine line;
    CLI::App app{"Vellix: a portrait arcade game. Drag the bar, throw the balls back up, score in the return zone."};
    AddOptions(app, line.options);
    try {
        // The help and version requests derive from ParseError, so their handlers must stand
        // before the general one, or --help would be reported as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& request) {
        line.exitNow = app.exit(request, out, err);
    } catch (const CLI::CallForAllHelp& request) {
        line.exitNow = app.exit(request, out, err);
    } catch (const CLI::CallForVersion& request) {
        line.exitNow = app.exit(request, out, err);
    } catch (const CLI::ParseError& error) {
        err << "vellix: " << error.what() << " (see --help)\n";
        // A fixed code replaces CLI11's own, which differs by kind of error. The options may be
        // partly filled by now.
        line.exitNow = kUsageExitCode;
    }
    return line;
}

}  // namespace vellix
