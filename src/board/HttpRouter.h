#pragma once

#include <httplib.h>

namespace board {

/// cpp-httplib's routing, handlers and answers, fed one request at a time by the service's own
/// connection handling (HttpConnectionLoop) rather than by httplib's accept loop, whose threads
/// a slow client can hold.
class HttpRouter : public httplib::Server {
public:
    /// Reads the request in stream, routes it and writes the answer (with "Connection: close"
    /// when closeAfter). False when the answer could not be written; clientClosed is set when the
    /// client asked to close the connection.
    bool Answer(httplib::Stream& stream, bool closeAfter, bool& clientClosed) {
        return process_request(stream, closeAfter, clientClosed, nullptr);
    }
};

}  // namespace board
