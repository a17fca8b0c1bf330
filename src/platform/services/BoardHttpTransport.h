#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/services/BoardTransport.h"

namespace httplib {
class Client;
}

namespace platform {

/// The desktop's way to the board: a blocking HTTP(S) client on one kept connection, used from
/// the board client's worker thread. Send answers before it returns.
class BoardHttpTransport : public BoardTransport {
public:
    /// url as BoardClient::ValidUrl accepts it; timeout bounds connecting, reading and writing.
    BoardHttpTransport(const std::string& url, std::chrono::milliseconds timeout);
    ~BoardHttpTransport() override;

    void Send(const BoardRequest& request, std::function<void(BoardReply)> answered) override;
    /// Cuts short the request under way (from any thread), so quitting never waits on a slow
    /// board.
    void Stop();

private:
    std::unique_ptr<httplib::Client> http_;
};

}  // namespace platform
