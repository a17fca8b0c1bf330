#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace board {

/// A failure to reach Redis or a broken connection; the request fails with 503.
class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An error reply of Redis (a refused write, a wrong type, OOM): the connection itself is fine.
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
    bool IsError() const { return kind == Kind::Error; }
};

/// The number in an integer reply, or in a text one ("42"); throws RedisError for anything else.
long long ReplyInteger(const RedisReply& reply);

/// A reply of hiredis copied out of it.
RedisReply CopyReply(const redisReply* reply);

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
    /// connection and RedisRefusal on an error reply.
    RedisReply Command(const std::vector<std::string>& words);
    /// Runs one command; an error reply is returned, not thrown.
    RedisReply Raw(const std::vector<std::string>& words);
    /// Runs one command after ASKING (a cluster node importing a slot serves it only so), the
    /// script's text, when the node lacks it, likewise.
    RedisReply Asking(const std::vector<std::string>& words);
    /// Sends every command, then reads every reply in order (one round trip). Error replies are
    /// returned, not thrown.
    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    /// The two halves of Pipeline: Send writes the commands out, Receive reads their replies in
    /// order.
    void Send(const std::vector<std::vector<std::string>>& commands);
    std::vector<RedisReply> Receive(const std::vector<std::vector<std::string>>& commands);

private:
    void Append(const std::vector<std::string>& words);
    RedisReply Read();
    /// A reply of NOSCRIPT to an EVALSHA of a known script is answered by sending its text.
    RedisReply LoadIfMissing(const std::vector<std::string>& words, RedisReply reply);

    redisContext* context_ = nullptr;
};

/// How many replicas acknowledged a write: waited, the WAIT reply, counted as asked when it
/// covers every replica the master has (its ROLE, read only then).
long long AcknowledgedReplicas(RedisConnection& redis, const RedisReply& waited, int asked);
/// The same, asking for the ROLE through role.
long long AcknowledgedReplicas(const RedisReply& waited, int asked, const std::function<RedisReply()>& role);

}  // namespace board
