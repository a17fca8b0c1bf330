#pragma once

#include <chrono>

namespace platform {

/// Holds the window's loop to a target frame rate when the display does not (no vsync, or a
/// vsync the system ignores): after each presented frame it tells how long to wait for the next
/// frame's deadline. Deadlines are a fixed period apart from the first one, so waking a little
/// late never adds up to drift; a frame that comes back late is not slept after, and one that is
/// more than a period late starts the deadlines afresh rather than racing to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// framesPerSecond <= 0 turns pacing off.
    explicit FramePacer(int framesPerSecond = 60);

    /// Changes the target; the next deadline is measured from the next call of TimeToWait.
    void SetFrameRate(int framesPerSecond);
    int FrameRate() const { return framesPerSecond_; }

    /// How long to wait, from now, for the deadline of the next frame (zero when late or when
    /// pacing is off); moves on to the deadline after it.
    Clock::duration TimeToWait(Clock::time_point now);

private:
    int framesPerSecond_ = 0;
    Clock::duration period_{};
    Clock::time_point deadline_{};
    bool started_ = false;
};

}  // namespace platform
