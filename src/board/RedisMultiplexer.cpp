#include "board/RedisMultiplexer.h"

#include <hiredis.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>

#include "board/RedisScript.h"

namespace board {
namespace {

// How often the reading thread looks up from an idle connection, to see whether it should stop.
constexpr long ReadTickMs = 500;

// A command in Redis's wire format (RESP): an array of binary-safe strings.
void AppendCommand(std::string& out, const std::vector<std::string>& words) {
    out += '*';
    out += std::to_string(words.size());
    out += "\r\n";
    for (const auto& word : words) {
        out += '$';
        out += std::to_string(word.size());
        out += "\r\n";
        out += word;
        out += "\r\n";
    }
}

timeval TimeOf(long ms) {
    timeval time{};
    time.tv_sec = ms / 1000;
    time.tv_usec = (ms % 1000) * 1000;
    return time;
}

}  // namespace

RedisMultiplexer::RedisMultiplexer(const std::string& host, int port, std::chrono::milliseconds timeout,
                                   const std::string& password)
    : timeout_(timeout) {
    const timeval limit = TimeOf(static_cast<long>(timeout.count()));
    context_ = redisConnectWithTimeout(host.c_str(), port, limit);
    if (context_ == nullptr) throw RedisError("cannot allocate a Redis connection");
    if (context_->err != 0) {
        const std::string why = context_->errstr;
        redisFree(context_);
        throw RedisError("cannot connect to Redis at " + host + ":" + std::to_string(port) + ": " + why);
    }
    if (!password.empty()) {
        const char* words[] = {"AUTH", password.c_str()};
        const std::size_t lengths[] = {4, password.size()};
        auto* reply = static_cast<redisReply*>(redisCommandArgv(context_, 2, words, lengths));
        const bool refused = reply == nullptr || reply->type == REDIS_REPLY_ERROR;
        if (reply != nullptr) freeReplyObject(reply);
        if (refused) {
            redisFree(context_);
            throw RedisError("Redis at " + host + ":" + std::to_string(port) + " refused the password");
        }
    }
    // From here the socket is read and written here, not through hiredis's context.
    fd_ = context_->fd;
    const timeval tick = TimeOf(ReadTickMs);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    reader_ = std::thread([this] { ReadReplies(); });
}

RedisMultiplexer::~RedisMultiplexer() {
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    reader_.join();
    redisFree(context_);
}

std::vector<RedisReply> RedisMultiplexer::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    std::vector<std::shared_ptr<Waiter>> mine;
    std::unique_lock lock(mutex_);
    if (broken_) throw RedisError("Redis connection lost");
    for (const auto& words : commands) {
        AppendCommand(outbox_, words);
        mine.push_back(std::make_shared<Waiter>());
        waiting_.push_back(mine.back());
    }
    if (!writing_) Flush(lock);
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    std::vector<RedisReply> replies;
    for (const auto& waiter : mine) {
        if (!waiter->ready.wait_until(lock, deadline, [&] { return waiter->done; })) {
            FailAll("Redis did not answer in time");
        }
        if (!waiter->failure.empty()) throw RedisError(waiter->failure);
        replies.push_back(std::move(waiter->reply));
    }
    return replies;
}

RedisReply RedisMultiplexer::Raw(const std::vector<std::string>& words) {
    RedisReply reply = Pipeline({words}).front();
    if (!reply.IsError() || !RedisScript::IsNoScript(reply.text)) return reply;
    const auto eval = RedisScript::AsEval(words);
    return eval ? Pipeline({*eval}).front() : reply;
}

void RedisMultiplexer::Flush(std::unique_lock<std::mutex>& lock) {
    // The thread that finds nobody writing sends what has gathered, then what gathered while it
    // sent, so that commands of many threads leave together.
    writing_ = true;
    while (!outbox_.empty() && !broken_) {
        std::string sending;
        sending.swap(outbox_);
        lock.unlock();
        std::size_t sent = 0;
        bool failed = false;
        while (sent < sending.size()) {
            const ssize_t n = ::send(fd_, sending.data() + sent, sending.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                failed = true;
                break;
            }
        }
        lock.lock();
        if (failed) FailAll("Redis connection lost while sending");
    }
    writing_ = false;
}

void RedisMultiplexer::ReadReplies() {
    redisReader* reader = redisReaderCreate();
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && !stopping_) continue;
        if (count <= 0) break;
        if (redisReaderFeed(reader, buffer, static_cast<std::size_t>(count)) != REDIS_OK) break;
        void* raw = nullptr;
        int status = REDIS_OK;
        while ((status = redisReaderGetReply(reader, &raw)) == REDIS_OK && raw != nullptr) {
            RedisReply reply = CopyReply(static_cast<redisReply*>(raw));
            freeReplyObject(raw);
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                FailAll("Redis sent a reply nobody asked for");
                break;
            }
            const auto waiter = waiting_.front();
            waiting_.pop_front();
            waiter->reply = std::move(reply);
            waiter->done = true;
            waiter->ready.notify_one();
        }
        if (status != REDIS_OK || broken_) break;
    }
    redisReaderFree(reader);
    std::lock_guard lock(mutex_);
    FailAll(stopping_ ? "Redis connection closed" : "Redis connection lost");
}

void RedisMultiplexer::FailAll(const std::string& why) {
    if (!broken_) ::shutdown(fd_, SHUT_RDWR);
    broken_ = true;
    outbox_.clear();
    for (const auto& waiter : waiting_) {
        waiter->failure = why;
        waiter->done = true;
        waiter->ready.notify_one();
    }
    waiting_.clear();
}

}  // namespace board
