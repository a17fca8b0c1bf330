/*
 * Decides which names, ids and scores are accepted. The text checks are static and pair a length
 * bound with a test of each character; the score checks use the limits given at construction.
 */
#include "board/SubmissionRules.h"

#include <cmath>

namespace board {
namespace {

// True for empty text, so each caller has to bound the length itself.
bool AllOf(const std::string& text, bool (*allowed)(char)) {
    for (char c : text) {
        if (!allowed(c)) return false;
    }
    return true;
}

// Plain ASCII ranges keep the result independent of the locale and refuse every byte of a
// multi-byte UTF-8 character.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsIdCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '_'; }
bool IsNameCharacter(char c) { return IsIdCharacter(c) || c == ' ' || c == '.'; }
bool IsBoardCharacter(char c) { return (c >= 'a' && c <= 'z') || IsDigit(c) || c == '-'; }

}  // namespace

bool SubmissionRules::ValidName(const std::string& name) {
    if (name.empty() || name.size() > MaxNameLength) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    return AllOf(name, IsNameCharacter);
}

bool SubmissionRules::ValidPlayerId(const std::string& id) { return id.size() == 32 && AllOf(id, IsLowerHex); }

bool SubmissionRules::ValidClientId(const std::string& id) {
    return id.size() >= 16 && id.size() <= 64 && AllOf(id, IsIdCharacter);
}

bool SubmissionRules::ValidBoardName(const std::string& name) {
    return !name.empty() && name.size() <= 32 && AllOf(name, IsBoardCharacter);
}

bool SubmissionRules::PlausibleRun(double seconds) const {
    return std::isfinite(seconds) && seconds > 0 && seconds <= limits_.maxRunSeconds;
}

// Only the product is rounded down: at 3 points per second with a base of 100, 2.5 s allows 7 +
// 100 = 107.
long long SubmissionRules::MaxScore(double seconds) const {
    // Both factors are bounded by the config check, so this stays far inside a long long.
    return static_cast<long long>(std::floor(static_cast<double>(limits_.pointsPerSecond) * seconds)) +
           limits_.pointsBase;
}

bool SubmissionRules::PlausibleScore(long long score, double seconds) const {
    // The run is checked first, so MaxScore never converts a NaN or infinite product here.
    return PlausibleRun(seconds) && score >= 0 && score <= MaxScore(seconds);
}

}  // namespace board
