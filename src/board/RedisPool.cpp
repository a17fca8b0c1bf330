#include "board/RedisPool.h"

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

RedisReply RedisPool::Multiplexed(const std::vector<std::string>& words) {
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
    return std::make_unique<RedisConnection>(host_, port_, timeout_, password_);
}

void RedisPool::DropIdle() {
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

std::pair<RedisReply, long long> RedisPool::Acknowledged(const std::vector<std::string>& words, int replicas,
                                                         int timeoutMs) {
    if (replicas <= 0) return {Command(words), 0};
    return Run([&](RedisConnection& redis) {
        const auto replies = redis.Pipeline({words, {"WAIT", std::to_string(replicas), std::to_string(timeoutMs)}});
        if (replies[0].IsError()) throw RedisRefusal("Redis refused " + words.front() + ": " + replies[0].text);
        return std::pair{replies[0], AcknowledgedReplicas(redis, replies[1], replicas)};
    });
}

std::vector<RedisReply> RedisPool::OnEveryMaster(const std::vector<std::string>& words) { return {Command(words)}; }

RedisReply RedisPool::OnMaster(std::size_t, const std::vector<std::string>& words) { return Command(words); }

std::unique_ptr<RedisConnection> RedisPool::Dedicated(const std::string&) {
    return std::make_unique<RedisConnection>(host_, port_, timeout_, password_);
}

}  // namespace board
