#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/services/BoardTransport.h"

namespace platform {

/// The browser's way to the board: each request goes out through the page's fetch and its
/// reply comes back on the browser's event loop, between frames (the page has no thread to
/// wait on). The board must answer the page's origin with CORS (its `allowed_origins`). A
/// reply is bounded in size and time as on the desktop; where there is no fetch (the bot under
/// Node) every request answers "not reached".
class BoardFetchTransport : public BoardTransport {
public:
    /// url as BoardClient::ValidUrl accepts it; timeout bounds a whole exchange.
    BoardFetchTransport(std::string url, std::chrono::milliseconds timeout);
    /// Forgets the requests still under way: their replies, when they come, are dropped.
    ~BoardFetchTransport() override;

    void Send(const BoardRequest& request, std::function<void(BoardReply)> answered) override;

    /// Where the page writes the body of reply id (size bytes); null when the request is gone.
    static char* ReplyBuffer(int id, int size);
    /// The page's word that reply id came: outcome 0 not reached, 1 reached, 2 too large.
    static void Replied(int id, int outcome, int status, const char* boardTime);

private:
    std::string url_;
    std::chrono::milliseconds timeout_;
};

}  // namespace platform
