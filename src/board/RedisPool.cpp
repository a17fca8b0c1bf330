#include "board/RedisPool.h"

#include "board/EventLoop.h"
#include "board/RedisScript.h"

namespace board {

namespace {

// Shared connections per node: enough that one reading thread is not all a node's replies wait
// on, few enough that the commands of concurrent requests gather on each.
constexpr std::size_t SharedConnections = 2;

}  // namespace

RedisPool::RedisPool(std::string host, int port, std::chrono::milliseconds timeout, std::string password)
    : host_(std::move(host)),
      port_(port),
      timeout_(timeout),
      password_(std::move(password)),
      shared_(SharedConnections) {}

std::shared_ptr<RedisMultiplexer> RedisPool::Shared(std::size_t place, bool& fresh) {
    place %= shared_.size();
    fresh = false;
    {
        std::lock_guard lock(mutex_);
        if (shared_[place] && !shared_[place]->Broken()) return shared_[place];
    }
    // Connected outside the lock, so that a node that is slow to answer holds up only the
    // requests that need this connection.
    auto made = std::make_shared<RedisMultiplexer>(host_, port_, timeout_, password_);
    std::lock_guard lock(mutex_);
    if (shared_[place] && !shared_[place]->Broken()) return shared_[place];  // another thread was quicker
    shared_[place] = made;
    fresh = true;
    return made;
}

std::shared_ptr<RedisMultiplexer> RedisPool::LoopOwn(const char* purpose) {
    return EventLoop::Current()->Redis(host_ + ":" + std::to_string(port_) + "/" + purpose, [&] {
        return std::make_shared<RedisMultiplexer>(host_, port_, timeout_, password_, *EventLoop::Current());
    });
}

// A loop's connection is its own, so it may be new to this node even while Redis has been up
// long: a call that fails on it once it is open (a reply lost or late, a Redis restarted) goes
// once more on a fresh one. (Every write of the board is safe to repeat, as Run says.) One that
// cannot be opened is not tried again.
std::vector<RedisReply> RedisPool::InLoop(const char* purpose, const std::vector<std::vector<std::string>>& commands) {
    const auto connection = LoopOwn(purpose);
    try {
        return connection->Pipeline(commands);
    } catch (const RedisError&) {}
    return LoopOwn(purpose)->Pipeline(commands);
}

std::pair<RedisReply, RedisReply> RedisPool::AcknowledgedInLoop(const std::vector<std::string>& words,
                                                                const std::vector<std::string>& wait) {
    const auto connection = LoopOwn("acknowledged");
    try {
        return connection->Acknowledged(words, wait);
    } catch (const RedisError&) {}
    return LoopOwn("acknowledged")->Acknowledged(words, wait);
}

RedisReply RedisPool::Multiplexed(const std::vector<std::string>& words) {
    if (EventLoop::InFiber()) {
        RedisReply reply = InLoop("shared", {words}).front();
        if (!reply.IsError() || !RedisScript::IsNoScript(reply.text)) return reply;
        const auto eval = RedisScript::AsEval(words);
        return eval ? InLoop("shared", {*eval}).front() : reply;
    }
    const std::size_t place = nextShared_.fetch_add(1, std::memory_order_relaxed);
    bool fresh = false;
    try {
        return Shared(place, fresh)->Raw(words);
    } catch (const RedisError&) {
        if (fresh) throw;
    }
    // The connection had been open a while: Redis has most likely restarted. The failed
    // connection is broken now, so this opens a fresh one in its place.
    return Shared(place, fresh)->Raw(words);
}

std::unique_ptr<RedisConnection> RedisPool::Borrow(bool& reused) {
    {
        std::lock_guard lock(mutex_);
        reused = !idle_.empty();
        if (reused) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    // Connecting can block up to the timeout, so it happens after the lock is released.
    return std::make_unique<RedisConnection>(host_, port_, timeout_, password_);
}

void RedisPool::DropIdle() {
    // Declared outside the locked block, so the connections close after the mutex is free.
    std::vector<std::unique_ptr<RedisConnection>> closing;
    {
        std::lock_guard lock(mutex_);
        closing.swap(idle_);
    }
}

void RedisPool::GiveBack(std::unique_ptr<RedisConnection> connection) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

RedisReply RedisPool::Command(const std::vector<std::string>& words) {
    RedisReply reply = Multiplexed(words);
    if (reply.IsError()) throw RedisRefusal("Redis refused " + words.front() + ": " + reply.text);
    return reply;
}

std::pair<RedisReply, RedisReply> RedisPool::WrittenAndWaited(const std::vector<std::string>& words,
                                                              const std::vector<std::string>& wait) {
    if (EventLoop::InFiber()) {
        auto replies = AcknowledgedInLoop(words, wait);
        if (replies.first.IsError() && RedisScript::IsNoScript(replies.first.text)) {
            if (const auto eval = RedisScript::AsEval(words)) replies = AcknowledgedInLoop(*eval, wait);
        }
        return replies;
    }
    return Run([&](RedisConnection& redis) {
        auto replies = redis.Pipeline({words, wait});
        return std::pair{std::move(replies[0]), std::move(replies[1])};
    });
}

std::pair<RedisReply, long long> RedisPool::Acknowledged(const std::vector<std::string>& words, int replicas,
                                                         int timeoutMs) {
    if (replicas <= 0) return {Command(words), 0};
    const auto [reply, waited] = WrittenAndWaited(words, {"WAIT", std::to_string(replicas), std::to_string(timeoutMs)});
    if (reply.IsError()) throw RedisRefusal("Redis refused " + words.front() + ": " + reply.text);
    return {reply, AcknowledgedReplicas(waited, replicas, [&] { return Multiplexed({"ROLE"}); })};
}

std::vector<RedisReply> RedisPool::OnEveryMaster(const std::vector<std::string>& words) { return {Command(words)}; }

RedisReply RedisPool::OnMaster(std::size_t, const std::vector<std::string>& words) { return Command(words); }

std::unique_ptr<RedisConnection> RedisPool::Dedicated(const std::string&) {
    return std::make_unique<RedisConnection>(host_, port_, timeout_, password_);
}

}  // namespace board
