#pragma once

#include <iosfwd>
#include <optional>

#include "app/GameApp.h"

namespace vellix {

/// The longest run --seconds asks for: one day of game time.
inline constexpr double kMaximumSeconds = 86400.0;
/// Exit code of a command line that cannot be run.
inline constexpr int kUsageExitCode = 2;

/// What the command line says: the options to run with, or the exit code to stop with at once
/// (after --help or --version, or after a usage error whose one line went to the error stream).
struct CommandLine {
    GameOptions options;
    std::optional<int> exitNow;
};

/// Parses and checks the command line before anything runs: numbers in range, the script read
/// and parsed, the folders of output files there and writable. Help and version go to out,
/// errors to err.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vellix
