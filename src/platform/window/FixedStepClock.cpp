#include "platform/window/FixedStepClock.h"

#include <algorithm>
#include <cmath>

namespace platform {

FixedStepClock::FixedStepClock(double stepSeconds) : step_(1.0 / 60.0) { SetStep(stepSeconds); }

void FixedStepClock::SetStep(double stepSeconds) {
    if (std::isfinite(stepSeconds) && stepSeconds > 0.0) step_ = stepSeconds;
}

void FixedStepClock::SetSpeed(double speed) { speed_ = std::isfinite(speed) && speed > 0.0 ? speed : 0.0; }

int FixedStepClock::MostSteps() const {
    return std::max(1, static_cast<int>(std::ceil(kMostStepsPerFrame * std::max(speed_, 1.0))));
}

void FixedStepClock::Advance(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0.0) realSeconds = 0.0;
    stepsThisFrame_ = 0;
    accumulator_ += std::min(realSeconds, kLongestCatchUpSeconds) * speed_;
}

bool FixedStepClock::Step() {
    // A frame a hair shorter than the step still runs one: the shortfall stays in the
    // accumulator, so no time is lost and a paced loop does not skip a frame now and then.
    const double due = step_ * (1.0 - kStepTolerance);
    if (speed_ <= 0.0 || accumulator_ < due) return false;
    if (stepsThisFrame_ >= MostSteps()) {
        accumulator_ = 0.0;  // a stall: the backlog is dropped
        return false;
    }
    accumulator_ -= step_;
    ++stepsThisFrame_;
    return true;
}

bool FixedStepClock::LastStepOfFrame() const {
    const double due = step_ * (1.0 - kStepTolerance);
    return accumulator_ < due || stepsThisFrame_ >= MostSteps();
}

}  // namespace platform
