#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace board {

/// `vellix-board admin ...`: an operator's changes to the boards, made through the same Redis
/// client as the service (one node or a cluster, from the same config file and flags):
///   remove-score --player <id> [--board <b>]   the player's lines off a board (every board by default)
///   ban --player <id>                          lines off every board, signed requests refused from now on
///   rename --player <id> --name <name>         the name shown on every board and season
///   migrate-layout                             boards of an earlier version's key layout moved into this one
class BoardAdmin {
public:
    /// Runs the words after "admin"; the exit code (0 done, 1 storage failed, 2 bad usage). What
    /// it did goes to out, errors to err.
    static int Run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
};

}  // namespace board
