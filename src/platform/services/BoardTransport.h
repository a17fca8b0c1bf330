#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// One request to the online board, as the board client's shared part builds it.
struct BoardRequest {
    std::string method;  ///< GET, POST or DELETE
    std::string path;    ///< from the first '/', query included
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

/// What came back for a BoardRequest.
struct BoardReply {
    bool reached = false;  ///< an HTTP answer came, whole and within the bound on its size
    int status = 0;
    std::string body;
    std::string boardTime;  ///< the X-Board-Time header, when sent
};

/// How the board client's requests travel: a blocking HTTP client on the desktop's worker
/// thread, the browser's fetch in the web build. The client's logic (what to ask, how to read
/// the answer, what to keep) is the same over either.
class BoardTransport {
public:
    /// A reply larger than this is not one the board sends; reading stops there.
    static constexpr std::size_t kMaxReplyBytes = 1 << 20;

    virtual ~BoardTransport() = default;
    /// Sends request; answered runs once with the reply, on the thread the transport answers on
    /// (before Send returns for a blocking transport). Never runs once the transport is gone.
    virtual void Send(const BoardRequest& request, std::function<void(BoardReply)> answered) = 0;
};

}  // namespace platform
