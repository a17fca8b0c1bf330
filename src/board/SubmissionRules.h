#pragma once

#include <string>

#include "board/BoardConfig.h"

namespace board {

/// What the service accepts as names, ids and scores.
class SubmissionRules {
public:
    explicit SubmissionRules(const BoardLimits& limits) : limits_(limits) {}

    /// Longest name shown on a board, in characters.
    static constexpr std::size_t MaxNameLength = 24;

    /// A name of 1 to 24 ASCII letters, digits, spaces, '-', '_' or '.', not starting or ending
    /// with a space.
    static bool ValidName(const std::string& name);
    /// A player id as the service issues them: 32 lower-case hex digits.
    static bool ValidPlayerId(const std::string& id);
    /// A client-chosen id (submission, nonce): 16 to 64 letters, digits, '-' or '_'.
    static bool ValidClientId(const std::string& id);
    /// A board name: 1 to 32 lower-case letters, digits or '-'.
    static bool ValidBoardName(const std::string& name);

    /// Whether a run of seconds (0 < seconds ≤ the longest run) is plausible at all.
    bool PlausibleRun(double seconds) const;
    /// Whether score (≥ 0) fits a run of seconds: score ≤ points per second × seconds + base.
    bool PlausibleScore(long long score, double seconds) const;
    /// The highest score accepted for a run of seconds.
    long long MaxScore(double seconds) const;

private:
    BoardLimits limits_;
};

}  // namespace board
