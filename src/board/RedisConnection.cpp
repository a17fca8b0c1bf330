/*
 * Speaks to one Redis server over a blocking hiredis context and turns its replies into values
 * that own their memory. Commands pass through Append, which only queues them in the context, and
 * Read, which returns the next reply; replies carry no label and come in the order of the
 * commands, so each Append must be matched by one Read. Raw, Asking and Receive add a second
 * attempt with the script's text when the server answers NOSCRIPT. A broken connection is thrown
 * as RedisError, while an error reply travels as a value until Command turns it into RedisRefusal.
 */
#include "board/RedisConnection.h"

#include <hiredis.h>

#include "board/RedisScript.h"

namespace board {

// Copies nested arrays by calling itself for each element, so the result stays valid after the
// hiredis reply is freed.
RedisReply CopyReply(const redisReply* reply) {
    RedisReply copy;
    switch (reply->type) {
        case REDIS_REPLY_INTEGER:
            copy.kind = RedisReply::Kind::Integer;
            copy.integer = reply->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            copy.kind = RedisReply::Kind::Text;
            // The explicit length keeps zero bytes inside binary values.
            copy.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ERROR:
            copy.kind = RedisReply::Kind::Error;
            copy.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ARRAY:
            copy.kind = RedisReply::Kind::Array;
            copy.items.reserve(reply->elements);
            for (std::size_t i = 0; i < reply->elements; ++i) copy.items.push_back(CopyReply(reply->element[i]));
            break;
        // A nil reply, like a type not listed above, keeps the default kind Nil.
        default: break;
    }
    return copy;
}

long long ReplyInteger(const RedisReply& reply) {
    if (reply.kind == RedisReply::Kind::Integer) return reply.integer;
    try {
        // Text that is no number or does not fit makes stoll throw; that is caught here and ends
        // in the same RedisError as a wrong kind.
        if (reply.kind == RedisReply::Kind::Text) return std::stoll(reply.text);
    } catch (const std::exception&) {}
    throw RedisError("Redis answered something other than a number");
}

long long AcknowledgedReplicas(RedisConnection& redis, const RedisReply& waited, int asked) {
    // Raw rather than Command, so that a refused ROLE comes back as a reply to be judged instead
    // of an exception.
    return AcknowledgedReplicas(waited, asked, [&] { return redis.Raw({"ROLE"}); });
}

// Asks for the role only when WAIT reported fewer than asked. With asked 2 and 1 acknowledged, a
// master listing one replica gives 2, since every replica it has is covered; one listing two
// replicas gives 1. A master with no replicas thus counts as fully acknowledged.
long long AcknowledgedReplicas(const RedisReply& waited, int asked, const std::function<RedisReply()>& askRole) {
    const long long acknowledged = waited.IsError() ? 0 : ReplyInteger(waited);
    if (acknowledged >= asked) return acknowledged;
    const RedisReply role = askRole();
    // A master answers ROLE with its name, its offset and the list of its replicas.
    const bool master = role.items.size() >= 3 && role.items[0].text == "master";
    // Without a usable master reply, connected becomes asked, which acknowledged is known to be
    // below, so the plain count is returned.
    const long long connected = master ? static_cast<long long>(role.items[2].items.size()) : asked;
    return acknowledged >= connected ? asked : acknowledged;
}

RedisConnection::RedisConnection(const std::string& host, int port, std::chrono::milliseconds timeout,
                                 const std::string& password) {
    // timeval wants whole seconds and the rest in microseconds: 1500 ms becomes 1 and 500000.
    timeval limit{};
    limit.tv_sec = static_cast<long>(timeout.count() / 1000);
    limit.tv_usec = static_cast<long>((timeout.count() % 1000) * 1000);
    context_ = redisConnectWithTimeout(host.c_str(), port, limit);
    if (context_ == nullptr) throw RedisError("cannot allocate a Redis connection");
    if (context_->err != 0) {
        // Copied first, because errstr lives inside the context freed next.
        const std::string why = context_->errstr;
        redisFree(context_);
        context_ = nullptr;
        throw RedisError("cannot connect to Redis at " + host + ":" + std::to_string(port) + ": " + why);
    }
    // The limit given at connecting covers the connect; this one covers the reads and writes that
    // follow.
    redisSetTimeout(context_, limit);
    if (!password.empty()) {
        RedisReply reply;
        try {
            Append({"AUTH", password});
            reply = Read();
        } catch (const RedisError&) {
            redisFree(context_);  // the destructor does not run for a constructor that throws
            context_ = nullptr;
            throw;
        }
        // Read does not throw for an error reply, so a refused password has to be looked for here.
        if (reply.kind == RedisReply::Kind::Error) {
            redisFree(context_);
            context_ = nullptr;
            throw RedisError("Redis at " + host + ":" + std::to_string(port) + " refused the password");
        }
    }
}

RedisConnection::~RedisConnection() {
    if (context_ != nullptr) redisFree(context_);
}

// words must not be empty: its first word names the command in the exception.
RedisReply RedisConnection::Command(const std::vector<std::string>& words) {
    RedisReply reply = Raw(words);
    if (reply.IsError()) throw RedisRefusal("Redis refused " + words.front() + ": " + reply.text);
    return reply;
}

RedisReply RedisConnection::Raw(const std::vector<std::string>& words) {
    Append(words);
    return LoadIfMissing(words, Read());
}

RedisReply RedisConnection::Asking(const std::vector<std::string>& words) {
    // ASKING holds for the next command only, so the attempt with the script's text needs its own.
    // Both commands are queued before the first Read, which drops the reply to ASKING; the second
    // returns the command's.
    auto once = [&](const std::vector<std::string>& command) {
        Append({"ASKING"});
        Append(command);
        Read();
        return Read();
    };
    RedisReply reply = once(words);
    if (!reply.IsError() || !RedisScript::IsNoScript(reply.text)) return reply;
    const auto eval = RedisScript::AsEval(words);
    return eval ? once(*eval) : reply;
}

std::vector<RedisReply> RedisConnection::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    Send(commands);
    return Receive(commands);
}

void RedisConnection::Send(const std::vector<std::vector<std::string>>& commands) {
    for (const auto& words : commands) Append(words);
    int done = 0;
    // One write may take only part of the queued bytes; done turns 1 once the buffer is empty.
    while (done == 0) {
        if (redisBufferWrite(context_, &done) != REDIS_OK) {
            throw RedisError(std::string("Redis connection lost: ") + context_->errstr);
        }
    }
}

// commands must be the list given to Send, as it sets how many replies are read and which scripts
// to send again.
std::vector<RedisReply> RedisConnection::Receive(const std::vector<std::vector<std::string>>& commands) {
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) replies.push_back(Read());
    // A second loop, because LoadIfMissing reads from the same stream: run while replies were
    // outstanding, it would take the next command's reply for its own. A script sent again
    // therefore runs after the rest of the batch.
    for (std::size_t i = 0; i < commands.size(); ++i) replies[i] = LoadIfMissing(commands[i], std::move(replies[i]));
    return replies;
}

RedisReply RedisConnection::LoadIfMissing(const std::vector<std::string>& words, RedisReply reply) {
    // NOSCRIPT means that the script did not run, so sending it again cannot apply it twice.
    if (!reply.IsError() || !RedisScript::IsNoScript(reply.text)) return reply;
    const auto eval = RedisScript::AsEval(words);
    // No text is known for these words, so the caller gets the NOSCRIPT error itself.
    if (!eval) return reply;
    Append(*eval);
    return Read();
}

void RedisConnection::Append(const std::vector<std::string>& words) {
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    for (const auto& word : words) {
        pointers.push_back(word.data());
        lengths.push_back(word.size());
    }
    // hiredis formats the words into its own buffer during this call, so the pointers need not
    // outlive it.
    if (redisAppendCommandArgv(context_, static_cast<int>(words.size()), pointers.data(), lengths.data()) != REDIS_OK) {
        throw RedisError(std::string("cannot queue a Redis command: ") + context_->errstr);
    }
}

RedisReply RedisConnection::Read() {
    void* raw = nullptr;
    // Sends what is still queued before it blocks for a reply.
    if (redisGetReply(context_, &raw) != REDIS_OK || raw == nullptr) {
        throw RedisError(std::string("Redis connection lost: ") + context_->errstr);
    }
    auto* reply = static_cast<redisReply*>(raw);
    RedisReply copy = CopyReply(reply);
    freeReplyObject(reply);
    return copy;
}

}  // namespace board
