#pragma once

#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace board {

/// Which web pages may talk to the board from a browser (the game's WebAssembly build served from
/// another origin than the board's): each configured origin, exactly as a browser sends it
/// ("https://play.example.org", no path), is answered with Access-Control-Allow-Origin; a request
/// from any other origin gets no such header, so the browser keeps the answer from that page.
class CorsPolicy {
public:
    /// The request headers a page may send: the signature's and Content-Type.
    static constexpr const char* AllowedHeaders =
        "Content-Type, X-Vellix-Player, X-Vellix-Timestamp, X-Vellix-Nonce, X-Vellix-Signature";
    /// The methods a page may use: reading, submitting and the player's signed delete.
    static constexpr const char* AllowedMethods = "GET, POST, DELETE";
    /// The answer headers a page may read: the board's time, sent with a stale refusal.
    static constexpr const char* ExposedHeaders = "X-Board-Time";

    explicit CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

    /// Whether text is an origin that may be configured: http:// or https://, a host, an optional
    /// port, nothing after.
    static bool ValidOrigin(const std::string& text);

    /// Adds the CORS headers for an allowed origin. Returns true when it answered the request
    /// itself: a preflight (OPTIONS) gets 204 with what may be sent when its origin is allowed,
    /// 403 otherwise.
    bool Apply(const httplib::Request& request, httplib::Response& response) const;

private:
    bool Allowed(const std::string& origin) const;

    std::vector<std::string> origins_;
};

}  // namespace board
