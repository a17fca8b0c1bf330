/*
 * Turns a request's Origin header into CORS response headers and answers preflights itself. Apply
 * looks the origin up in the configured list; ValidOrigin judges the form of a text alone, without
 * consulting that list.
 */
#include "board/CorsPolicy.h"

#include <algorithm>

#include <httplib.h>

namespace board {
namespace {

bool HostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

}  // namespace

bool CorsPolicy::ValidOrigin(const std::string& text) {
    std::string rest;
    if (text.rfind("https://", 0) == 0) rest = text.substr(8);
    else if (text.rfind("http://", 0) == 0) rest = text.substr(7);
    else return false;
    const std::size_t colon = rest.find(':');
    // With no colon, substr(0, npos) takes the whole rest, so a path's '/' reaches HostCharacter
    // and fails there.
    const std::string host = rest.substr(0, colon);
    if (host.empty() || !std::all_of(host.begin(), host.end(), HostCharacter)) return false;
    if (colon == std::string::npos) return true;
    const std::string port = rest.substr(colon + 1);
    // The digit and length checks must precede stoi, which throws on empty or overlong text;
    // "70000" passes them and fails the range.
    return !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(port) >= 1 && std::stoi(port) <= 65535;
}

bool CorsPolicy::Allowed(const std::string& origin) const {
    // Exact comparison: an origin differing in case or by an explicit ":443" does not match.
    return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

bool CorsPolicy::Apply(const httplib::Request& request, httplib::Response& response) const {
    const bool preflight = request.method == "OPTIONS";
    if (!request.has_header("Origin")) return false;
    const std::string origin = request.get_header_value("Origin");
    if (!Allowed(origin)) {
        // Returning false lets an ordinary request go on to its handler, only without CORS
        // headers.
        if (!preflight) return false;
        response.status = 403;
        return true;
    }
    response.set_header("Access-Control-Allow-Origin", origin);
    // The header above varies by caller, so caches must keep answers apart by Origin.
    response.set_header("Vary", "Origin");
    if (!preflight) {
        response.set_header("Access-Control-Expose-Headers", ExposedHeaders);
        return false;
    }
    response.set_header("Access-Control-Allow-Methods", AllowedMethods);
    response.set_header("Access-Control-Allow-Headers", AllowedHeaders);
    response.set_header("Access-Control-Max-Age", "600");
    response.status = 204;
    return true;
}

}  // namespace board
