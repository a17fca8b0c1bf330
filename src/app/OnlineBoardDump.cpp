/*
 * Gathers what the online board last answered, together with the client's own state, into one JSON
 * object under onlineBoard. The top list and the rank come from the stored last answers, and a
 * missing client gives configured false, reachable false and pending 0.
 */
#include "app/OnlineBoardDump.h"

#include "game/services/OnlineBoard.h"

namespace vellix {

using nlohmann::json;

namespace {

json Rows(const std::vector<platform::BoardRow>& rows) {
    json list = json::array();
    for (const platform::BoardRow& row : rows) {
        list.push_back({{"rank", row.rank}, {"name", row.name}, {"score", row.score}, {"self", row.self}});
    }
    return list;
}

/// The last rank answer: null before one came or when the board could not be reached.
json Rank() {
    const auto& rank = OnlineBoard::LastRank();
    if (!rank || !rank->reached) return nullptr;
    // An answer that came without a rank gives {"ranked": false}, which a reader can tell from
    // null.
    if (!rank->ranked) return {{"ranked", false}};
    return {{"ranked", true}, {"rank", rank->rank}, {"score", rank->score}};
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
              {"rank", Rank()}}}};
}

}  // namespace vellix
