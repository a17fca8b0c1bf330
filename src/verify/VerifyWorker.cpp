/*
 * Turns queued submissions into verdicts. Each pass over a board gathers entries, first those
 * another consumer left idle when a claim is due, otherwise new ones from the board's stream, and
 * plays each one before the store records the result. The service loop and the single drain share
 * this path and differ in whether a read may block. A board's consumer group has to exist before
 * its stream is read, so both create it first. Between passes the worker keeps the time of the
 * next claim and one dedicated connection per board.
 */
#include "verify/VerifyWorker.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace verify {
namespace {

using Clock = std::chrono::steady_clock;
using board::HeldSubmission;
using board::VerificationState;

// Entries taken per read: one replay at a time, so an entry waits in no worker's hands unplayed.
constexpr int kPerRead = 1;
// Claimed entries are played one after another, so in a full claim the eighth waits for seven
// playbacks.
constexpr int kPerClaim = 8;

}  // namespace

// Members initialise in the order the class declares them, so options_ already holds the moved-in
// value when boards_, store_ and readers_ read from it. Keep that order. readers_ starts with one
// null connection per board.
VerifyWorker::VerifyWorker(board::RedisClient& redis, Options options)
    : redis_(redis),
      options_(std::move(options)),
      boards_(redis_, options_.boardStore),
      store_(redis_, boards_, options_.store),
      readers_(options_.boards.size()) {
    if (options_.consumer.empty()) options_.consumer = DefaultConsumer();
}

std::string VerifyWorker::DefaultConsumer() {
    // Zero-filled and passed one byte short, so the name stays terminated even when it is cut off.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // Host alpha with process id 4120 gives "alpha-4120".
    return std::string(host) + "-" + std::to_string(::getpid());
}

int VerifyWorker::Run(const std::atomic<bool>& stop) {
    bool ready = false;
    // Fifty tries with 200 ms between them give Redis about ten seconds, plus the time the tries
    // take. A retry starts again at the first board, so EnsureGroup must accept a group that
    // exists already.
    for (int attempt = 0; attempt < 50 && !ready && !stop; ++attempt) {
        try {
            for (const auto& board : options_.boards) store_.EnsureGroup(board);
            ready = true;
        } catch (const board::RedisError& error) {
            std::fprintf(stderr, "vellix-verify: Redis cannot be reached yet (%s)\n", error.what());
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    if (!ready) return stop ? 0 : 1;
    std::fprintf(stderr, "vellix-verify: %s verifies %zu board(s)\n", options_.consumer.c_str(),
                 options_.boards.size());
    while (!stop) {
        // The flag is looked at between boards only: a blocking read or a playback under way ends
        // first.
        for (std::size_t i = 0; i < options_.boards.size() && !stop; ++i) {
            try {
                Work(options_.boards[i], true);
            } catch (const board::RedisError& error) {
                // Redis restarting, a failover: the entry stays pending and is read again.
                std::fprintf(stderr, "vellix-verify: storage failure: %s\n", error.what());
                // The connection may be dead or midway through a reply, so ReadNew has to open
                // another.
                readers_[i].reset();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
    }
    return 0;
}

// Drains each board until a pass finds nothing. A RedisError is not caught here but ends the whole
// round.
int VerifyWorker::RunOnce() {
    int finished = 0;
    for (const auto& board : options_.boards) {
        store_.EnsureGroup(board);
        while (const int done = Work(board, false)) finished += done;
    }
    return finished;
}

int VerifyWorker::Work(const std::string& board, bool block) {
    std::vector<HeldSubmission> entries;
    if (Clock::now() >= nextClaim_) {
        entries = store_.ClaimIdle(board, options_.consumer, options_.claimIdle, kPerClaim);
        // A quarter of claimIdle, but at least 50 ms: 60000 ms gives a claim every 15 s. A drain
        // leaves the time alone, so once a claim is due each of its passes claims.
        if (block) nextClaim_ = Clock::now() + std::max(options_.claimIdle / 4, std::chrono::milliseconds(50));
    }
    if (entries.empty()) entries = ReadNew(board, block);
    for (const HeldSubmission& held : entries) Verify(board, held);
    return static_cast<int>(entries.size());
}

std::vector<HeldSubmission> VerifyWorker::ReadNew(const std::string& board, bool block) {
    // The board must be one of options_.boards, or the index would lie past the end of readers_.
    const std::size_t index = static_cast<std::size_t>(
        std::find(options_.boards.begin(), options_.boards.end(), board) - options_.boards.begin());
    const std::string queue = board::VerificationStore::QueueKey(board);
    std::vector<std::string> read{"XREADGROUP",      "GROUP", board::VerificationStore::kGroup,
                                  options_.consumer, "COUNT", std::to_string(kPerRead)};
    if (block) {
        read.insert(read.end(), {"BLOCK", std::to_string(options_.block.count())});
    }
    // The ">" asks for entries not yet delivered to any consumer of the group. STREAMS has to come
    // after the other options.
    read.insert(read.end(), {"STREAMS", queue, ">"});
    if (!block) {
        const board::RedisReply reply = redis_.Command(read);
        if (reply.IsNil() || reply.items.empty()) return {};
        // The reply holds a pair per stream, key then entries; with one stream asked for, the
        // entries are item 1 of item 0.
        return board::VerificationStore::EntriesOf(reply.items[0].items.at(1));
    }
    // A blocking read holds its connection for the whole wait: never a pooled one.
    auto& reader = readers_[index];
    if (!reader) reader = redis_.Dedicated(queue);
    const board::RedisReply reply = reader->Raw(read);
    if (reply.IsError()) {
        reader.reset();
        if (reply.text.rfind("NOGROUP", 0) == 0) store_.EnsureGroup(board);
        // MOVED after a failover or a resharding: one read through the routed client follows the
        // redirect and learns the slot's new owner, which the next connection of its own goes to.
        return ReadNew(board, false);
    }
    if (reply.IsNil() || reply.items.empty()) return {};
    return board::VerificationStore::EntriesOf(reply.items[0].items.at(1));
}

void VerifyWorker::Verify(const std::string& board, const HeldSubmission& held) {
    // The slow step comes first, so the player's standing is looked up after it and a ban during
    // the playback still counts.
    const CheckResult result = ReplayCheck::Run(held.replay, options_.limits);
    // A player who deleted their data or was banned while the replay waited gets no line back.
    const bool mayScore = boards_.MayScore(held.player);
    // An absent score compares unequal to the held one, so a run without a score cannot pass.
    const bool played = result.outcome == CheckResult::Outcome::Verified && result.score == held.score;
    const bool verified = played && mayScore;
    // A run that played correctly but whose player may not score is refused without counting
    // against them.
    const bool counts = !played && result.CountsAgainstPlayer();
    const VerificationState verdict = verified ? VerificationState::Verified : VerificationState::Refused;
    std::string reason;
    if (!played) reason = std::string(CheckResult::NameOf(result.outcome)) + ": " + result.detail;
    else if (!mayScore) reason = "the player is deleted or banned";
    if (verified) {
        std::fprintf(stderr, "vellix-verify: verified player=%s submission=%s score=%lld on %s\n", held.player.c_str(),
                     held.submission.c_str(), held.score, board.c_str());
    } else {
        std::fprintf(stderr, "vellix-verify: refused player=%s submission=%s score=%lld on %s (%s)%s\n",
                     held.player.c_str(), held.submission.c_str(), held.score, board.c_str(), reason.c_str(),
                     counts ? "" : " - not counted against the player");
    }
    // Comes last: a worker that dies before this leaves the entry pending for another to claim.
    store_.Finish(board, held, verdict, reason, counts);
}

}  // namespace verify
