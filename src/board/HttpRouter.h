#pragma once

#include <httplib.h>

#include <chrono>

#include "board/RequestStream.h"

namespace board {

/// cpp-httplib's routing, handlers and answers, fed one request at a time by the service's own
/// connection handling (HttpConnectionLoop) rather than by httplib's accept loop, whose threads
/// a slow client can hold.
class HttpRouter : public httplib::Server {
public:
    /// httplib builds a table on the first request it parses (its set of method names, a
    /// function-local static). One request parsed here, before any route, logger or request
    /// thread exists, builds it on the constructing thread. The library's own check of that
    /// static is sound, but it is not instrumented, so without this ThreadSanitizer takes the
    /// first requests answered side by side for a data race.
    HttpRouter() {
        RequestStream stream(-1, "GET / HTTP/1.1\r\n\r\n", "", 0, std::chrono::milliseconds(0));
        bool clientClosed = false;
        (void)Answer(stream, true, clientClosed);
    }

    /// Reads the request in stream, routes it and writes the answer (with "Connection: close"
    /// when closeAfter). False when the answer could not be written; clientClosed is set when the
    /// client asked to close the connection.
    bool Answer(httplib::Stream& stream, bool closeAfter, bool& clientClosed) {
        return process_request(stream, closeAfter, clientClosed, nullptr);
    }
};

}  // namespace board
