/*
 * Each request is parked in a table under a fresh number, and that number is all the page's
 * JavaScript holds while its fetch runs. A fully read reply comes back in two calls: one sizes the
 * body buffer for the page to fill, the next takes the entry out of the table and calls the
 * callback. A failed or oversized exchange makes only the second call. Destroying a transport
 * removes its entries, so a late number finds nothing and is dropped.
 */
#include "BoardFetchTransport.h"

#include <emscripten.h>

#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace platform {
namespace {

/// A request under way, under the number the page answers with.
struct InFlight {
    // Only compared, to find the entries of a transport being destroyed; never followed.
    const BoardFetchTransport* transport;
    std::string path;
    std::function<void(BoardReply)> answered;
    // ReplyBuffer fills its body first; Replied adds the status and board time.
    BoardReply reply;
};

// Shared by all transports, because the page's calls arrive in static functions with nothing but a
// number.
std::map<int, InFlight>& Requests() {
    static std::map<int, InFlight> requests;
    return requests;
}

int nextRequest = 1;

}  // namespace

// Sends one request with the page's fetch and answers through vellix_board_reply_buffer and
// vellix_board_replied. Never answers before it returns: the page's event loop carries the reply.
// No redirect is followed and no cookie sent; the reply is read up to maxBytes, and the whole
// exchange is abandoned after timeoutMs. (The JavaScript keeps its own spelling: the C++
// formatter would break its operators.)
// clang-format off
EM_JS(void, vellix_board_fetch, (int id, const char* method, const char* url, const char* headers,
                                 const char* body, int bodyLength, int timeoutMs, int maxBytes), {
    const init = {method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)), mode: "cors",
                  credentials: "omit", cache: "no-store", redirect: "error"};
    if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
    const target = UTF8ToString(url);
    const controller = typeof AbortController === "function" ? new AbortController() : null;
    if (controller) init.signal = controller.signal;
    const timer = setTimeout(() => { if (controller) controller.abort(); }, timeoutMs);
    (async () => {
        let outcome = 0;
        let status = 0;
        let boardTime = "";
        const chunks = [];
        let total = 0;
        try {
            // An async function runs synchronously up to its first await. Without this one, a
            // missing fetch would throw and answer while Send is still running.
            await Promise.resolve();
            if (typeof fetch !== "function") throw new Error("no fetch here");
            const response = await fetch(target, init);
            status = response.status;
            boardTime = response.headers.get("X-Board-Time") || "";
            // Any HTTP status counts as reached, a 404 or 500 included, since fetch rejects only
            // when the exchange itself fails.
            outcome = 1;
            const reader = response.body ? response.body.getReader() : null;
            while (reader) {
                const part = await reader.read();
                if (part.done) break;
                total += part.value.length;
                // A body of exactly maxBytes passes. With a limit of 100, chunks of 60 and 50 make
                // 110, so reading stops and no body is handed over.
                if (total > maxBytes) {
                    outcome = 2;
                    reader.cancel().catch(() => {});
                    break;
                }
                chunks.push(part.value);
            }
        } catch (error) {
            // A failure or timeout midway through the body turns outcome 1 back to 0, so a partial
            // body is never delivered as whole.
            if (outcome !== 2) outcome = 0;
        }
        clearTimeout(timer);
        if (outcome === 1) {
            let at = _vellix_board_reply_buffer(id, total);
            // The request was forgotten meanwhile, so nobody is left to answer.
            if (!at) return;
            for (const chunk of chunks) {
                // HEAPU8 is looked up after the buffer call, as that allocation may grow the
                // memory and replace the view.
                HEAPU8.set(chunk, at);
                at += chunk.length;
            }
        }
        ccall("vellix_board_replied", null, ["number", "number", "number", "string"], [id, outcome, status, boardTime]);
    })();
});
// clang-format on

BoardFetchTransport::BoardFetchTransport(std::string url, std::chrono::milliseconds timeout)
    : url_(std::move(url)), timeout_(timeout) {
    if (!url_.empty() && url_.back() == '/') url_.pop_back();
}

BoardFetchTransport::~BoardFetchTransport() {
    auto& requests = Requests();
    for (auto request = requests.begin(); request != requests.end();) {
        // erase returns the following entry, so only kept entries are stepped over.
        request = request->second.transport == this ? requests.erase(request) : std::next(request);
    }
}

void BoardFetchTransport::Send(const BoardRequest& request, std::function<void(BoardReply)> answered) {
    const int id = nextRequest++;
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : request.headers) headers[name] = value;
    // The entry must exist before the page is asked, or the reply's number would find nothing.
    Requests().emplace(id, InFlight{this, request.path, std::move(answered), BoardReply{}});
    // These pointers last only for this call; the JavaScript copies the strings and body before
    // its first await.
    vellix_board_fetch(id, request.method.c_str(), (url_ + request.path).c_str(), headers.dump().c_str(),
                       request.body.data(), static_cast<int>(request.body.size()), static_cast<int>(timeout_.count()),
                       static_cast<int>(kMaxReplyBytes));
}

char* BoardFetchTransport::ReplyBuffer(int id, int size) {
    const auto found = Requests().find(id);
    if (found == Requests().end() || size < 0 || static_cast<std::size_t>(size) > kMaxReplyBytes) return nullptr;
    found->second.reply.body.resize(static_cast<std::size_t>(size));
    return found->second.reply.body.data();
}

void BoardFetchTransport::Replied(int id, int outcome, int status, const char* boardTime) {
    const auto found = Requests().find(id);
    if (found == Requests().end()) return;
    InFlight done = std::move(found->second);
    // Removed before the callback runs, so the callback may send another request or destroy the
    // transport without touching this entry.
    Requests().erase(found);
    BoardReply reply;
    if (outcome == 2)
        Log::Warning("the board sent a reply over " + std::to_string(kMaxReplyBytes) + " bytes to " + done.path +
                     "; ignored");
    if (outcome == 1) {
        reply = std::move(done.reply);
        reply.reached = true;
        reply.status = status;
        reply.boardTime = boardTime ? boardTime : "";
    }
    done.answered(std::move(reply));
}

}  // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE char* vellix_board_reply_buffer(int id, int size) {
    return platform::BoardFetchTransport::ReplyBuffer(id, size);
}

// The page's ccall passes boardTime as a temporary string, valid only until this returns.
EMSCRIPTEN_KEEPALIVE void vellix_board_replied(int id, int outcome, int status, const char* boardTime) {
    platform::BoardFetchTransport::Replied(id, outcome, status, boardTime);
}

}  // extern "C"
