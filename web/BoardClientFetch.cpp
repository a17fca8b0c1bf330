// The browser's board client: the session runs on the page's only thread, its requests go out
// through the page's fetch (BoardFetchTransport) and their replies come back on the browser's
// event loop, between frames. One fetch or outbox pass runs at a time, as on the desktop's
// worker; the next starts when the last is answered, and a pass that failed is tried again on
// a timer with the same doubling back-off. Answers reach the game through the post queue.
#include <emscripten/eventloop.h>

#include "BoardFetchTransport.h"
#include "platform/core/Log.h"
#include "platform/services/BoardClient.h"
#include "platform/services/BoardSession.h"

namespace platform {

BoardClient::BoardClient(BoardClientOptions options)
    : options_(std::move(options)), outbox_(BoardOutbox::InDirectory(options_.dataDirectory)) {
    frame_->client = this;
    if (!TakeOptions()) return;
    transport_ = std::make_unique<BoardFetchTransport>(options_.url, options_.timeout);
    StartSession();
    Pump();
}

// The session goes before the transport (members in reverse order), and the transport drops
// the replies still under way, so nothing answers into a client that is gone.
BoardClient::~BoardClient() {
    frame_->client = nullptr;
    stopping_ = true;
    if (retryTimer_ != 0) emscripten_clear_timeout(retryTimer_);
}

void BoardClient::Queue(Fetch fetch) {
    fetches_.push_back(std::move(fetch));
    Pump();
}

void BoardClient::OutboxChanged() {
    outboxChanged_ = true;
    Pump();
}

void BoardClient::Pump() {
    if (running_ || stopping_ || !session_) return;
    if (!fetches_.empty()) {
        const Fetch fetch = std::move(fetches_.front());
        fetches_.pop_front();
        running_ = true;
        RunFetch(fetch, [this] {
            running_ = false;
            Pump();
        });
        return;
    }
    if (!outboxChanged_) return;
    const auto wait = nextTry_ - Clock::now();
    if (wait > Clock::duration::zero()) {
        if (retryTimer_ != 0) emscripten_clear_timeout(retryTimer_);
        const double milliseconds = std::chrono::duration<double, std::milli>(wait).count();
        retryTimer_ = emscripten_set_timeout(
            [](void* client) {
                auto& self = *static_cast<BoardClient*>(client);
                self.retryTimer_ = 0;
                self.Pump();
            },
            milliseconds, this);
        return;
    }
    running_ = true;
    session_->SendOutbox([this](bool sent) {
        running_ = false;
        PassFinished(sent);
        Pump();
    });
}

}  // namespace platform
