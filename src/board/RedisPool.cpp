#include "board/RedisPool.h"

namespace board {

RedisPool::RedisPool(std::string host, int port, std::chrono::milliseconds timeout, std::string password)
    : host_(std::move(host)), port_(port), timeout_(timeout), password_(std::move(password)) {}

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
    return Run([&](RedisConnection& redis) { return redis.Command(words); });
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
