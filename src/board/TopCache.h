#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "board/BoardEntry.h"

namespace board {

/// Top lists kept in memory for a short while: the top ten is what every game asks for when its
/// leaderboard opens, and a second-old list answers them all with no trip to Redis. A board's
/// lists are forgotten when this service changes it, so a player sees their own new score at once.
class TopCache {
public:
    using Clock = std::chrono::steady_clock;

    /// Lists live for lifetime; at most capacity lists are held (a full cache drops the expired
    /// ones, then all).
    explicit TopCache(std::chrono::milliseconds lifetime, std::size_t capacity = 256);

    /// The list of board in season of length n, when one younger than the lifetime is held.
    std::optional<std::vector<BoardEntry>> Find(const std::string& board, const std::string& season, int n,
                                                Clock::time_point now);
    void Keep(const std::string& board, const std::string& season, int n, std::vector<BoardEntry> entries,
              Clock::time_point now);
    /// Forgets every list of board.
    void Forget(const std::string& board);
    /// Forgets the lists of board that a new score can show in: the player's line in season is
    /// now at rank, so it is in a list of season or of all time only when rank is within the
    /// list's length (a better all-time score ranks no higher there than in its month), or when
    /// the list holds the player under another name. Other lists stay as they are.
    void ForgetChange(const std::string& board, const std::string& season, long long rank, const std::string& playerId,
                      const std::string& name);

private:
    struct Held {
        Clock::time_point expires;
        std::vector<BoardEntry> entries;
    };
    using Key = std::tuple<std::string, std::string, int>;

    std::chrono::milliseconds lifetime_;
    std::size_t capacity_;
    std::mutex mutex_;
    std::map<Key, Held> lists_;
};

}  // namespace board
