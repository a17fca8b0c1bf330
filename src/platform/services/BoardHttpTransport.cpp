/*
 * Carries one board request at a time over a blocking HTTP client and turns the outcome into a
 * BoardReply. Send gathers the body piece by piece under a size limit and calls answered exactly
 * once before returning, while Stop may come from another thread to end the wait.
 */
#include "platform/services/BoardHttpTransport.h"

#include <httplib.h>

#include "platform/core/Log.h"

namespace platform {

BoardHttpTransport::BoardHttpTransport(const std::string& url, std::chrono::milliseconds timeout)
    : http_(std::make_unique<httplib::Client>(url)) {
    http_->set_connection_timeout(timeout);
    http_->set_read_timeout(timeout);
    http_->set_write_timeout(timeout);
    http_->set_keep_alive(true);
    // A kept connection's next request would otherwise wait for the board's delayed ACK.
    http_->set_tcp_nodelay(true);
    http_->enable_server_certificate_verification(true);
}

// Defined here because the header only declares httplib::Client, and unique_ptr needs the complete
// type to delete it.
BoardHttpTransport::~BoardHttpTransport() = default;

void BoardHttpTransport::Send(const BoardRequest& sent, std::function<void(BoardReply)> answered) {
    httplib::Request request;
    request.method = sent.method;
    request.path = sent.path;
    for (const auto& [name, value] : sent.headers) request.set_header(name, value);
    request.body = sent.body;
    BoardReply reply;
    bool tooLarge = false;
    request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
        // The size is tested before appending, so the body never grows past the limit; returning
        // false makes the client give up the transfer.
        if (reply.body.size() + length > kMaxReplyBytes) {
            tooLarge = true;
            return false;
        }
        reply.body.append(data, length);
        return true;
    };
    const httplib::Result result = http_->send(request);
    if (!result || tooLarge) {
        if (tooLarge)
            Log::Warning("the board sent a reply over " + std::to_string(kMaxReplyBytes) + " bytes to " + sent.path +
                         "; ignored");
        answered(BoardReply{});
        return;
    }
    // An HTTP error status still counts as reached, and is left for the caller to judge by status.
    reply.reached = true;
    reply.status = result->status;
    reply.boardTime = result->get_header_value("X-Board-Time");
    answered(std::move(reply));
}

void BoardHttpTransport::Stop() { http_->stop(); }

}  // namespace platform
