#include "platform/window/FramePacer.h"

namespace platform {

FramePacer::FramePacer(int framesPerSecond) { SetFrameRate(framesPerSecond); }

void FramePacer::SetFrameRate(int framesPerSecond) {
    framesPerSecond_ = framesPerSecond > 0 ? framesPerSecond : 0;
    period_ =
        framesPerSecond_ > 0
            ? std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1'000'000'000) / framesPerSecond_)
            : Clock::duration::zero();
    started_ = false;
}

FramePacer::Clock::duration FramePacer::TimeToWait(Clock::time_point now) {
    if (framesPerSecond_ <= 0) return Clock::duration::zero();
    if (!started_) {
        started_ = true;
        deadline_ = now;
    }
    deadline_ += period_;
    if (now < deadline_) return deadline_ - now;
    // Late: no sleep. More than a whole period late (a stall, a slow frame): count from now.
    if (now - deadline_ >= period_) deadline_ = now;
    return Clock::duration::zero();
}

}  // namespace platform
