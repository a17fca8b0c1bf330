/*
 * Lends connections from a mutex-guarded stack, connecting when it is empty; a borrowed connection
 * belongs to the caller until GiveBack.
 */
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

}  // namespace board
