#include "app/OnlineBoardDump.h"

#include "game/screens/LeaderboardGUI.h"
#include "game/services/OnlineBoard.h"

namespace vellix {

using nlohmann::json;

namespace {

json Rows(const std::vector<platform::BoardRow>& rows) {
    json list = json::array();
    for (const platform::BoardRow& row : rows) {
        list.push_back(
            {{"rank", row.rank}, {"name", row.name}, {"score", row.score}, {"self", row.self}, {"player", row.player}});
    }
    return list;
}

/// The last rank answer: null before one came or when the board could not be reached.
json Rank() {
    const auto& rank = OnlineBoard::LastRank();
    if (!rank || !rank->reached) return nullptr;
    // A score the board has not yet played again: shown to its player as pending.
    const json pending = rank->pending ? json(*rank->pending) : json(nullptr);
    if (!rank->ranked) return {{"ranked", false}, {"pendingScore", pending}};
    return {{"ranked", true}, {"rank", rank->rank}, {"score", rank->score}, {"pendingScore", pending}};
}

/// How the last WATCH of the online #1 went ("" before one).
json TopReplay() {
    const LeaderboardGUI* screen = LeaderboardGUI::instance.Get();
    return screen ? json(screen->topReplayState) : json("");
}

}  // namespace

json OnlineBoardDump::Capture() {
    platform::BoardClient* client = OnlineBoard::Client();
    const auto& top = OnlineBoard::LastTop();
    return {{"onlineBoard",
             {{"configured", client != nullptr},
              {"reachable", client != nullptr && client->Reachable()},
              {"pending", client ? client->PendingSubmissions() : 0},
              {"lastTop", top && top->reached ? Rows(top->rows) : json(nullptr)},
              {"rank", Rank()},
              {"topReplay", TopReplay()}}}};
}

}  // namespace vellix
