/*
 * Judges a recorded run by playing it again in a forked child, so that a playback that crashes or
 * runs away does not take the caller with it. Run decodes the bytes for their frame count, derives
 * a CPU budget, forks, and reads one JSON answer from a pipe. The child limits itself, calls
 * RunHere and writes the result; Ended weighs how the child ended before it looks at the answer.
 * Three bounds apply in turn: the playback's own CPU limit, the kernel's CPU limit and the
 * parent's wall clock.
 */
#include "verify/ReplayCheck.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/ReplayPlayback.h"
#include "app/RunRecording.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/replay/ReplayCodec.h"

namespace verify {
namespace {

using Outcome = CheckResult::Outcome;
using Clock = std::chrono::steady_clock;

// The most a child may write back: one line of JSON.
constexpr std::size_t kMostAnswerBytes = 4096;

std::string ToJson(const CheckResult& result) {
    nlohmann::json answer{{"outcome", CheckResult::NameOf(result.outcome)}, {"detail", result.detail}};
    // Left out when there is no score, so that FromJson can tell none from a score of zero.
    if (result.score) answer["score"] = *result.score;
    return answer.dump();
}

CheckResult FromJson(const std::string& text) {
    CheckResult result;
    // With exceptions off, text that does not parse gives a discarded value, which is no object;
    // an empty or cut-off answer therefore ends in the branch below.
    const auto answer = nlohmann::json::parse(text, nullptr, false);
    if (!answer.is_object() || !answer.contains("outcome") || !answer["outcome"].is_string()) {
        result.detail = "the playback gave no verdict";
        return result;
    }
    const std::string outcome = answer["outcome"].get<std::string>();
    // Names are matched through NameOf, so both directions share one spelling. An unknown name
    // leaves the outcome at its default.
    for (Outcome known : {Outcome::Verified, Outcome::Diverged, Outcome::Damaged, Outcome::OtherSimulation,
                          Outcome::TimedOut, Outcome::Crashed}) {
        if (outcome == CheckResult::NameOf(known)) result.outcome = known;
    }
    if (answer.contains("detail") && answer["detail"].is_string()) result.detail = answer["detail"].get<std::string>();
    if (answer.contains("score") && answer["score"].is_number_integer())
        result.score = answer["score"].get<std::int64_t>();
    return result;
}

void LimitChild(double cpuSeconds, const ReplayCheck::Limits& limits) {
    // SIGXCPU a second after the playback should have stopped itself, SIGKILL one after that.
    const rlim_t soft = static_cast<rlim_t>(std::ceil(cpuSeconds)) + 1;
    // A budget of 12.3 seconds gives 14 and 15. The playback's own limit comes earlier, which
    // leaves it time to report a proper verdict.
    const rlimit cpu{soft, soft + 1};
    setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve terabytes of address space up front: no cap under them.
    const rlimit space{limits.addressSpaceBytes, limits.addressSpaceBytes};
    setrlimit(RLIMIT_AS, &space);
#else
    (void)limits;
#endif
}

[[noreturn]] void RunChild(int answer, const std::string& bytes, double cpuSeconds, const ReplayCheck::Limits& limits) {
    // Set before anything else, so the child's decoding counts against the limits as well as its
    // playback.
    LimitChild(cpuSeconds, limits);
    std::string text;
    {
        // The block destroys runtime before _exit, which would skip its destructor.
        platform::Runtime runtime;
        platform::Log::SetEcho(false);
        text = ToJson(ReplayCheck::RunHere(bytes, cpuSeconds));
    }
    std::size_t written = 0;
    // write may take less than it is offered, so each round goes on from what was written.
    while (written < text.size()) {
        const ssize_t n = ::write(answer, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // No exit handlers, no destructors of the parent's objects: their state belongs to the parent.
    ::_exit(0);
}

// Reads the child's answer until it closes its end, or gives up at deadline.
std::string ReadAnswer(int fd, Clock::time_point deadline, bool& late) {
    std::string text;
    char buffer[1024];
    for (;;) {
        // Worked out anew each round, so an answer that trickles in cannot push the deadline back.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            late = true;
            return text;
        }
        pollfd waiting{fd, POLLIN, 0};
        // Waits at most a second at a time, which also keeps the value within poll's int. A
        // timeout or an interrupting signal leads back to the deadline test.
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) return text;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return text;
        // Keeps a child that writes without end from growing the parent's text past the cap.
        if (text.size() + static_cast<std::size_t>(n) > kMostAnswerBytes) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

CheckResult Ended(int status, bool late, const std::string& answer, double cpuSeconds) {
    CheckResult result;
    // Tested first: Run kills a late child with SIGKILL, which would otherwise be read below as a
    // CPU limit reached.
    if (late) {
        result.outcome = Outcome::TimedOut;
        result.detail = "the playback outlived its time and was stopped";
    } else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        result.outcome = Outcome::TimedOut;
        result.detail = "the playback used up its " + std::to_string(static_cast<int>(cpuSeconds)) + " CPU seconds";
    } else if (WIFSIGNALED(status)) {
        // Here and in the next branch only the detail is set; the outcome stays at CheckResult's
        // default.
        result.detail = "the playback ended by signal " + std::to_string(WTERMSIG(status));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.detail = "the playback failed (exit " + std::to_string(WEXITSTATUS(status)) + ")";
    } else {
        // The child's own verdict counts only after an exit with status 0.
        result = FromJson(answer);
    }
    return result;
}

}  // namespace

// These names travel from child to parent in the JSON answer, so each must be distinct. Crashed
// shares the final return with values outside the enum.
const char* CheckResult::NameOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Verified: return "verified";
        case Outcome::Diverged: return "diverged";
        case Outcome::Damaged: return "damaged";
        case Outcome::OtherSimulation: return "other_simulation";
        case Outcome::TimedOut: return "timed_out";
        case Outcome::Crashed: break;
    }
    return "crashed";
}

// OtherSimulation and Crashed do not count: the first is a version mismatch and the second
// concerns the playback process, so neither shows that the run fails to replay.
bool CheckResult::CountsAgainstPlayer() const {
    return outcome == Outcome::Diverged || outcome == Outcome::Damaged || outcome == Outcome::TimedOut;
}

// With a base of 5 and 0.1 per run second, a 600-second run gets 65 seconds. A negative length
// counts as zero.
double ReplayCheck::CpuSecondsFor(double seconds, const Limits& limits) {
    return limits.cpuBaseSeconds + limits.cpuPerRunSecond * std::max(0.0, seconds);
}

CheckResult ReplayCheck::RunHere(const std::string& bytes, double cpuSeconds) {
    CheckResult result;
    platform::ReplayCodec::DecodeError error;
    const auto replay = platform::ReplayCodec::Decode(bytes, error);
    if (!replay) {
        result.outcome = Outcome::Damaged;
        result.detail = error.message;
        return result;
    }
    // Checked before playing, since a different simulation could diverge on a recording that is
    // sound. The versions must be equal, not merely close.
    if (replay->simulationVersion != vellix::RunRecording::SimulationVersion()) {
        result.outcome = Outcome::OtherSimulation;
        result.detail = "recorded by " + replay->simulationVersion + "; this worker plays " +
                        vellix::RunRecording::SimulationVersion();
        return result;
    }
    vellix::ReplayPlayback::Options options;
    options.cpuSecondsLimit = cpuSeconds;
    const vellix::ReplayVerdict verdict = vellix::ReplayPlayback::Verify(*replay, options);
    // Set before the verdict is sorted out, so a diverged or timed-out result carries it too.
    result.score = verdict.replayedScore;
    // Comes first because a playback cut short has not been compared to its end.
    if (verdict.timedOut) {
        result.outcome = Outcome::TimedOut;
        result.detail = "out of CPU time after " + std::to_string(verdict.framesPlayed) + " of " +
                        std::to_string(verdict.frames) + " steps";
    } else if (verdict.verified) {
        result.outcome = Outcome::Verified;
        result.detail = std::to_string(verdict.checkpointsMatched) + " checkpoints matched";
    } else {
        result.outcome = Outcome::Diverged;
        // Without a known frame of divergence, the total is shown in its place.
        result.detail = "diverged at step " + std::to_string(verdict.divergedAtFrame.value_or(verdict.frames)) +
                        " of " + std::to_string(verdict.frames);
    }
    return result;
}

CheckResult ReplayCheck::Run(const std::string& bytes, const Limits& limits) {
    // Decoding here spares a fork for damaged bytes and yields the frame count; the child decodes
    // again from the same bytes.
    platform::ReplayCodec::DecodeError error;
    const auto replay = platform::ReplayCodec::Decode(bytes, error);
    if (!replay) {
        CheckResult damaged;
        damaged.outcome = Outcome::Damaged;
        damaged.detail = error.message;
        return damaged;
    }
    // At 60 steps a second, 36000 frames make a run of 600 seconds.
    const double cpuSeconds = CpuSecondsFor(replay->frameCount / 60.0, limits);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        CheckResult failed;
        failed.detail = "no pipe to a playback";
        return failed;
    }
    // fork copies unwritten stdio buffers, and text left in them could come out twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Does not return, so the child never reaches the parent's code below.
        RunChild(pipeEnds[1], bytes, cpuSeconds, limits);
    }
    ::close(pipeEnds[1]);
    // The parent has given up its write end by now; while it held one, read would never report the
    // end of the child's answer.
    if (child < 0) {
        ::close(pipeEnds[0]);
        CheckResult failed;
        failed.detail = "no child process for a playback";
        return failed;
    }
    // A child that waits without using CPU is not stopped by its CPU limit: a wall-clock bound
    // well past it is.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(3.0 * cpuSeconds + 10.0));
    // For a budget of 20 CPU seconds the deadline is 70 seconds away.
    bool late = false;
    const std::string answer = ReadAnswer(pipeEnds[0], deadline, late);
    ::close(pipeEnds[0]);
    // Must come before waitpid, which would otherwise block for as long as the late child lives.
    if (late) ::kill(child, SIGKILL);
    int status = 0;
    // Collects the child so that it does not stay behind as a zombie, trying again when a signal
    // interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return Ended(status, late, answer, cpuSeconds);
}

}  // namespace verify
