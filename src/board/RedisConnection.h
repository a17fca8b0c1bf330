#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace board {

/// A failure to reach Redis or a broken connection; the request fails with 503.
class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Redis answered with an error (a full memory, a bad command): the connection itself is fine,
/// and the same command on another connection would get the same answer.
class RedisRefusal : public RedisError {
public:
    using RedisError::RedisError;
};

/// One reply of Redis, copied out of hiredis.
struct RedisReply {
    enum class Kind { Nil, Integer, Text, Array, Error };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;
    std::vector<RedisReply> items;

    bool IsNil() const { return kind == Kind::Nil; }
};

/// One blocking connection to Redis (hiredis). Not shared between threads: the pool hands each
/// request its own.
class RedisConnection {
public:
    /// Connects to host:port (and sends AUTH when password is not empty); throws RedisError
    /// when it cannot.
    RedisConnection(const std::string& host, int port, std::chrono::milliseconds timeout,
                    const std::string& password = "");
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    /// Runs one command given as its words (binary-safe); throws RedisError on a broken
    /// connection, RedisRefusal on an error reply.
    RedisReply Command(const std::vector<std::string>& words);
    /// Sends every command, then reads every reply in order (one round trip). Error replies are
    /// returned, not thrown.
    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);

private:
    void Append(const std::vector<std::string>& words);
    RedisReply Read();

    redisContext* context_ = nullptr;
};

}  // namespace board
