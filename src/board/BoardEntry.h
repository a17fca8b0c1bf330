#pragma once

#include <string>

namespace board {

/// One line of a board.
struct BoardEntry {
    long long rank = 0;  ///< 1 for the best; equal scores share a rank ("1, 2, 2, 4")
    std::string playerId;
    std::string name;
    long long score = 0;
};

}  // namespace board
