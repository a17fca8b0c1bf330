// The desktop's board client: the session runs on a worker thread over a blocking HTTP client,
// which answers every request before Send returns, so each step of the session is done when its
// call is.
#include "platform/services/BoardClient.h"

#include "platform/core/Log.h"
#include "platform/services/BoardHttpTransport.h"
#include "platform/services/BoardSession.h"

namespace platform {

// options_ is declared before outbox_, so the directory is read from the options already moved in.
// The thread starts last, when what Work uses is in place; with refused settings there is no
// transport, session or thread.
BoardClient::BoardClient(BoardClientOptions options)
    : options_(std::move(options)), outbox_(BoardOutbox::InDirectory(options_.dataDirectory)) {
    frame_->client = this;
    if (!TakeOptions()) return;
    transport_ = std::make_unique<BoardHttpTransport>(options_.url, options_.timeout);
    StartSession();
    worker_ = std::thread([this] { Work(); });
}

BoardClient::~BoardClient() {
    frame_->client = nullptr;
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between its
        // test and its wait.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (transport_) static_cast<BoardHttpTransport&>(*transport_).Stop();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BoardClient::Queue(Fetch fetch) {
    {
        std::lock_guard lock(mutex_);
        fetches_.push_back(std::move(fetch));
    }
    wake_.notify_all();
}

void BoardClient::OutboxChanged() {
    {
        std::lock_guard lock(mutex_);
        outboxChanged_ = true;
    }
    wake_.notify_all();
}

void BoardClient::Work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto due = [&] { return outboxChanged_ && Clock::now() >= nextTry_; };
        // With nothing to send, the hour is only an upper bound: Queue and OutboxChanged wake the
        // worker sooner.
        wake_.wait_until(lock, outboxChanged_ ? nextTry_ : Clock::now() + std::chrono::hours(1),
                         [&] { return stopping_ || !fetches_.empty() || due(); });
        if (stopping_) break;
        // The batch is taken out and the lock released, so callers of Queue never wait for the
        // network.
        auto fetches = std::move(fetches_);
        fetches_.clear();
        const bool send = due();
        lock.unlock();
        for (const Fetch& fetch : fetches) RunFetch(fetch, [] {});
        bool sent = true;
        // The local can be captured by reference because the blocking transport answers before
        // SendOutbox returns.
        if (send) session_->SendOutbox([&sent](bool all) { sent = all; });
        lock.lock();
        if (send) PassFinished(sent);
    }
}

}  // namespace platform
