#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardStore.h"
#include "board/RedisClient.h"
#include "board/VerificationStore.h"
#include "verify/ReplayCheck.h"

namespace verify {

/// One vellix-verify worker: a consumer in the boards' queues' group. It takes held submissions
/// one at a time (XREADGROUP on a connection of its own, blocking a while when there are none),
/// plays each replay again in a child process (ReplayCheck) and records the verdict: verified
/// scores go onto the public lists, refused ones count against their player. Every so often it
/// first claims entries other workers took and left unfinished for claimIdle (XAUTOCLAIM), so a
/// worker killed mid-replay loses nothing. Start as many as wanted, on any machine that reaches
/// Redis; each needs a consumer name of its own.
class VerifyWorker {
public:
    struct Options {
        std::vector<std::string> boards = {"classic"};
        std::string consumer;                        ///< unique among the workers
        std::chrono::milliseconds block{1000};       ///< how long one read waits for work
        std::chrono::milliseconds claimIdle{60000};  ///< an entry unfinished this long is claimed
        ReplayCheck::Limits limits;
        board::VerificationStore::Options store;
        board::StoreOptions boardStore;  ///< how a verified score is written (replicas waited for)
    };

    VerifyWorker(board::RedisClient& redis, Options options);

    /// Works until Stop (or a signal handler's flag) is set; returns 0, or 1 when Redis stays
    /// out of reach at the start.
    int Run(const std::atomic<bool>& stop);
    /// Takes and plays what is waiting now, once round every board; how many it finished.
    int RunOnce();

    /// A consumer name for this process: host and process id.
    static std::string DefaultConsumer();

private:
    int Work(const std::string& board, bool block);
    void Verify(const std::string& board, const board::HeldSubmission& held);
    std::vector<board::HeldSubmission> ReadNew(const std::string& board, bool block);

    board::RedisClient& redis_;
    Options options_;
    board::BoardStore boards_;
    board::VerificationStore store_;
    std::vector<std::unique_ptr<board::RedisConnection>> readers_;  ///< per board, for the blocking read
    std::chrono::steady_clock::time_point nextClaim_{};
};

}  // namespace verify
