/*
 * Lets many callers share one Redis socket by matching replies to commands purely by order. A
 * command's bytes go to outbox_ and its Waiter to waiting_ in the same order under mutex_, and
 * Deliver gives each reply to the waiter in front. Without a loop, callers block on their Waiter,
 * one of them writes in Flush and a thread reads in ReadReplies. With a loop, fibers sleep on a
 * Call, AskFlush sends once per turn, Ready reads and Tick watches the deadlines. Any failure, a
 * timeout included, goes through FailAll and is final, since a late reply would otherwise reach
 * the wrong waiter.
 */
#include "board/RedisMultiplexer.h"

#include <hiredis.h>
#include <sys/epoll.h>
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
    // GET k becomes *2, $3, GET, $1, k, each followed by \r\n. The lengths let a word hold any
    // byte, line ends included.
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

// Splits milliseconds into seconds and microseconds: 2500 gives 2 and 500000.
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
    Connect(host, port, password);
    // Started last, because the thread reads from fd_, which Connect sets.
    reader_ = std::thread([this] { ReadReplies(); });
}

RedisMultiplexer::RedisMultiplexer(const std::string& host, int port, std::chrono::milliseconds timeout,
                                   const std::string& password, EventLoop& loop)
    : timeout_(timeout), loop_(&loop) {
    Connect(host, port, password);
    loopReader_ = redisReaderCreate();
    // Watched only once loopReader_ exists, as Ready feeds it.
    loop.Watch(fd_, EPOLLIN, *this, true);
}

void RedisMultiplexer::Connect(const std::string& host, int port, const std::string& password) {
    const timeval limit = TimeOf(static_cast<long>(timeout_.count()));
    context_ = redisConnectWithTimeout(host.c_str(), port, limit);
    if (context_ == nullptr) throw RedisError("cannot allocate a Redis connection");
    if (context_->err != 0) {
        const std::string why = context_->errstr;
        // The destructor does not run when a constructor throws, so the context has to be freed on
        // each failing path here.
        redisFree(context_);
        throw RedisError("cannot connect to Redis at " + host + ":" + std::to_string(port) + ": " + why);
    }
    if (!password.empty()) {
        const char* words[] = {"AUTH", password.c_str()};
        const std::size_t lengths[] = {4, password.size()};
        auto* reply = static_cast<redisReply*>(redisCommandArgv(context_, 2, words, lengths));
        // No reply at all, as when the connection drops or times out, counts as a refusal too.
        const bool refused = reply == nullptr || reply->type == REDIS_REPLY_ERROR;
        if (reply != nullptr) freeReplyObject(reply);
        if (refused) {
            redisFree(context_);
            throw RedisError("Redis at " + host + ":" + std::to_string(port) + " refused the password");
        }
    }
    // From here the socket is read and written here, not through hiredis's context.
    fd_ = context_->fd;
    // The short receive limit makes an idle recv return every half second; the send limit is the
    // full timeout.
    const timeval tick = TimeOf(ReadTickMs);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

RedisMultiplexer::~RedisMultiplexer() {
    // Set before the shutdown below, so that the reading thread ends instead of retrying and
    // reports the connection as closed rather than lost.
    stopping_ = true;
    if (loop_ != nullptr) {
        // Taken off the loop before the reader is freed, since Ready would use it.
        loop_->Forget(*this);
        ::epoll_ctl(loop_->Epoll(), EPOLL_CTL_DEL, fd_, nullptr);
        redisReaderFree(loopReader_);
    } else {
        ::shutdown(fd_, SHUT_RDWR);
        // The shutdown ends a recv in progress, so the join need not wait for the next tick.
        reader_.join();
    }
    // Last, because this closes the socket that the steps above still use.
    redisFree(context_);
}

std::vector<RedisReply> RedisMultiplexer::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    if (loop_ != nullptr) return PipelineInLoop(commands);
    std::vector<std::shared_ptr<Waiter>> mine;
    // Held while the whole batch is queued, which keeps its commands adjacent and outbox_ in step
    // with waiting_.
    std::unique_lock lock(mutex_);
    if (broken_) throw RedisError("Redis connection lost");
    for (const auto& words : commands) {
        AppendCommand(outbox_, words);
        mine.push_back(std::make_shared<Waiter>());
        waiting_.push_back(mine.back());
    }
    // When another thread is writing, its loop in Flush picks up this batch too.
    if (!writing_) Flush(lock);
    // One deadline for the whole batch, not one per reply.
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    std::vector<RedisReply> replies;
    for (const auto& waiter : mine) {
        if (!waiter->ready.wait_until(lock, deadline, [&] { return waiter->done; })) {
            // This waiter is still in waiting_, so FailAll sets its failure as well and the next
            // line throws.
            FailAll("Redis did not answer in time");
        }
        if (!waiter->failure.empty()) throw RedisError(waiter->failure);
        replies.push_back(std::move(waiter->reply));
    }
    return replies;
}

// Queues one Waiter per command, all pointing to one Call, and suspends the fiber until the Call's
// count reaches zero. The Call is shared, so it lives as long as either side needs it.
std::vector<RedisReply> RedisMultiplexer::PipelineInLoop(const std::vector<std::vector<std::string>>& commands) {
    if (broken_) throw RedisError("Redis connection lost");
    auto call = std::make_shared<Call>();
    call->remaining = static_cast<int>(commands.size());
    call->fiber = Fiber::Current();
    call->replies.resize(commands.size());
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < commands.size(); ++i) {
            AppendCommand(outbox_, commands[i]);
            auto waiter = std::make_shared<Waiter>();
            // The index puts each reply in the place of its command.
            waiter->calls.emplace_back(call, i);
            waiter->deadline = deadline;
            waiting_.push_back(std::move(waiter));
        }
    }
    AskFlush();
    // An empty batch has no reply that could wake the fiber, so it must not wait.
    if (call->remaining > 0) loop_->Wait();
    if (!call->failure.empty()) throw RedisError(call->failure);
    return std::move(call->replies);
}

// Groups writes behind one WAIT at a time. If A's WAIT is out when B and C arrive, their writes
// gather in held_; once A's is answered, B, C and a single WAIT leave together, and that WAIT's
// reply goes to both calls.
std::pair<RedisReply, RedisReply> RedisMultiplexer::Acknowledged(const std::vector<std::string>& write,
                                                                 const std::vector<std::string>& wait) {
    if (broken_) throw RedisError("Redis connection lost");
    auto call = std::make_shared<Call>();
    // One for the write's reply and one for the WAIT's.
    call->remaining = 2;
    call->fiber = Fiber::Current();
    call->replies.resize(2);
    {
        std::lock_guard lock(mutex_);
        AppendCommand(held_, write);
        auto waiter = std::make_shared<Waiter>();
        waiter->calls.emplace_back(call, 0);
        heldWaiting_.push_back(std::move(waiter));
        // The first write of a group creates the WAIT's waiter; later ones only add their call to
        // it.
        if (!nextWait_) nextWait_ = std::make_shared<Waiter>();
        nextWait_->calls.emplace_back(call, 1);
        // The last caller's words are sent for the whole group, so the callers of one connection
        // have to ask for the same WAIT.
        nextWaitWords_ = wait;
        ReleaseHeld();
    }
    AskFlush();
    if (call->remaining > 0) loop_->Wait();
    if (!call->failure.empty()) throw RedisError(call->failure);
    return {std::move(call->replies[0]), std::move(call->replies[1])};
}

void RedisMultiplexer::ReleaseHeld() {
    if (waitOut_ || !nextWait_ || broken_) return;
    // The time limit starts at release, so time spent held back does not count against it.
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    outbox_ += held_;
    held_.clear();
    for (auto& waiter : heldWaiting_) {
        waiter->deadline = deadline;
        waiting_.push_back(std::move(waiter));
    }
    heldWaiting_.clear();
    // Must follow the held writes: WAIT covers only writes sent before it on the same connection.
    AppendCommand(outbox_, nextWaitWords_);
    nextWait_->deadline = deadline;
    waiting_.push_back(nextWait_);
    // The same waiter is now in waiting_ and in waitOut_, which is how Deliver recognizes the
    // WAIT's reply.
    waitOut_ = std::move(nextWait_);
    nextWait_.reset();
}

void RedisMultiplexer::AskFlush() {
    if (flushAsked_) return;
    // Sent when the loop has run every fiber it can this turn, together with theirs.
    flushAsked_ = true;
    // The weak pointer covers a connection destroyed before the loop gets here. It also means the
    // object must be owned by a shared_ptr, or lock would yield nothing and no command would be
    // sent.
    loop_->BeforeSleep([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        self->flushAsked_ = false;
        std::unique_lock lock(self->mutex_);
        if (!self->writing_) self->Flush(lock);
    });
}

RedisReply RedisMultiplexer::Raw(const std::vector<std::string>& words) {
    RedisReply reply = Pipeline({words}).front();
    // NOSCRIPT means nothing was run, so a second attempt with the text does not repeat any work.
    if (!reply.IsError() || !RedisScript::IsNoScript(reply.text)) return reply;
    const auto eval = RedisScript::AsEval(words);
    return eval ? Pipeline({*eval}).front() : reply;
}

// Called with the lock held and returns with it held, but gives it up during each send.
void RedisMultiplexer::Flush(std::unique_lock<std::mutex>& lock) {
    // The thread that finds nobody writing sends what has gathered, then what gathered while it
    // sent, so that commands of many threads leave together.
    writing_ = true;
    while (!outbox_.empty() && !broken_) {
        std::string sending;
        sending.swap(outbox_);
        // Others can queue commands during the send; the outer loop then finds them in outbox_.
        lock.unlock();
        std::size_t sent = 0;
        bool failed = false;
        // send may take only part of the bytes. Any error but EINTR, an expired send limit
        // included, is final, because the stream may have been cut in the middle of a command.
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
    // Cleared under the same lock that saw outbox_ empty, so no command is stranded: whoever
    // queues next finds nobody writing and flushes it.
    writing_ = false;
}

void RedisMultiplexer::ReadReplies() {
    redisReader* reader = redisReaderCreate();
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
        // An expired receive tick only means that the connection is idle, unless it is being
        // closed.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && !stopping_) continue;
        if (count <= 0) break;
        if (redisReaderFeed(reader, buffer, static_cast<std::size_t>(count)) != REDIS_OK) break;
        void* raw = nullptr;
        int status = REDIS_OK;
        // One read may bring several replies or part of one; a null raw means that the rest has
        // yet to arrive, and the reader keeps what it has.
        while ((status = redisReaderGetReply(reader, &raw)) == REDIS_OK && raw != nullptr) {
            RedisReply reply = CopyReply(static_cast<redisReply*>(raw));
            freeReplyObject(raw);
            if (!Deliver(std::move(reply))) break;
        }
        if (status != REDIS_OK || broken_) break;
    }
    redisReaderFree(reader);
    std::lock_guard lock(mutex_);
    // Ends the waits of all threads at once instead of leaving them to their deadlines.
    FailAll(stopping_ ? "Redis connection closed" : "Redis connection lost");
}

bool RedisMultiplexer::Deliver(RedisReply reply) {
    std::lock_guard lock(mutex_);
    // With nobody waiting, the order of replies and commands no longer matches, and no later reply
    // could be assigned.
    if (waiting_.empty()) {
        FailAll("Redis sent a reply nobody asked for");
        return false;
    }
    const auto waiter = waiting_.front();
    waiting_.pop_front();
    waiter->reply = std::move(reply);
    Complete(*waiter);
    if (waiter == waitOut_) {
        // The writes held meanwhile go now, with the WAIT that covers them.
        waitOut_.reset();
        ReleaseHeld();
        // Empty when no write was held meanwhile, and then there is nothing to send.
        if (!outbox_.empty()) AskFlush();
    }
    return true;
}

// Serves both modes. Without calls it wakes the thread blocked on this waiter; otherwise it
// settles its place in each Call.
void RedisMultiplexer::Complete(Waiter& waiter) {
    waiter.done = true;
    if (waiter.calls.empty()) return waiter.ready.notify_one();
    for (auto& [call, index] : waiter.calls) {
        if (!waiter.failure.empty()) {
            call->failure = waiter.failure;
        } else {
            // Copied, not moved, since one WAIT reply may go to several calls.
            call->replies[index] = waiter.reply;
        }
        // Failures count down too. If a fiber sent three commands and the connection breaks after
        // one reply, the other two take remaining from 2 to 0 and the fiber wakes to throw.
        if (--call->remaining == 0) loop_->Wake(*call->fiber);
    }
    waiter.calls.clear();
}

void RedisMultiplexer::Ready() {
    char buffer[16384];
    for (;;) {
        // Must not block, as this runs on the loop's thread and would hold up its fibers.
        const ssize_t count = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (count <= 0 || redisReaderFeed(loopReader_, buffer, static_cast<std::size_t>(count)) != REDIS_OK) break;
        void* raw = nullptr;
        int status = REDIS_OK;
        while ((status = redisReaderGetReply(loopReader_, &raw)) == REDIS_OK && raw != nullptr) {
            RedisReply reply = CopyReply(static_cast<redisReply*>(raw));
            freeReplyObject(raw);
            // Deliver has already failed the connection, so there is nothing left to do.
            if (!Deliver(std::move(reply))) return;
        }
        if (status != REDIS_OK) break;
        // A full buffer may mean that more is waiting, so only then is the socket read again.
        if (static_cast<std::size_t>(count) < sizeof buffer) return;  // read all there was
    }
    std::lock_guard lock(mutex_);
    FailAll("Redis connection lost");
}

void RedisMultiplexer::Tick(EventLoop::Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // The front is enough to check: deadlines are set with the same timeout as waiters are queued,
    // so none behind it expires earlier.
    if (!waiting_.empty() && now >= waiting_.front()->deadline) FailAll("Redis did not answer in time");
}

// May be called again after a first failure: the socket steps run once, and the lists are empty by
// then unless something was queued in between.
void RedisMultiplexer::FailAll(const std::string& why) {
    if (!broken_) {
        ::shutdown(fd_, SHUT_RDWR);
        if (loop_ != nullptr) {
            // A broken connection is not read again (its end would be reported on every turn).
            ::epoll_ctl(loop_->Epoll(), EPOLL_CTL_DEL, fd_, nullptr);
            loop_->Forget(*this);
        }
    }
    broken_ = true;
    // Unsent commands are dropped, which also ends the loop in a Flush under way.
    outbox_.clear();
    held_.clear();
    // The pending WAIT joins the held writes, so that its calls are counted down and their fibers
    // wake. A WAIT already sent is in waiting_ and needs no such step.
    if (nextWait_) heldWaiting_.push_back(std::move(nextWait_));
    for (auto* waiters : {&waiting_, &heldWaiting_}) {
        for (const auto& waiter : *waiters) {
            waiter->failure = why;
            Complete(*waiter);
        }
        waiters->clear();
    }
    nextWait_.reset();
    waitOut_.reset();
}

}  // namespace board
