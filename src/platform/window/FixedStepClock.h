#pragma once

namespace platform {

/// Turns real time into whole fixed steps of the simulation: real seconds go into an
/// accumulator and come out as steps of exactly the fixed length, whatever the display's rate,
/// so a window run steps as a headless one does. A display frame a hair shorter than the step
/// still takes one (the shortfall stays owed); a stall never makes the game race to catch up (at
/// most a few steps per display frame, the rest of the backlog is dropped). At a speed above 1
/// (a replay watched faster) each real second makes that many seconds of steps; at 0 none.
///
/// Call Advance once per display frame, then Step until it says no (the window loop does, and
/// so does a browser's per-frame callback).
class FixedStepClock {
public:
    /// stepSeconds: the simulation's fixed step.
    explicit FixedStepClock(double stepSeconds = 1.0 / 60.0);

    void SetStep(double stepSeconds);
    double StepSeconds() const { return step_; }
    /// Seconds of steps per real second (1 normally; 0 stops the steps).
    void SetSpeed(double speed);
    double Speed() const { return speed_; }

    /// Adds the real seconds since the last display frame (at most a quarter of a second counts).
    void Advance(double realSeconds);
    /// True when one more step is due in this display frame, and takes it from the accumulator.
    bool Step();
    /// True when the step Step() just took is the last of this display frame (the one to draw).
    bool LastStepOfFrame() const;

    /// Steps one display frame may run at speed 1.
    static constexpr int kMostStepsPerFrame = 5;
    /// The longest real time one display frame counts, seconds.
    static constexpr double kLongestCatchUpSeconds = 0.25;
    /// Fraction of the step a display frame may fall short of and still run one.
    static constexpr double kStepTolerance = 0.25;

private:
    int MostSteps() const;

    double step_;
    double speed_ = 1.0;
    double accumulator_ = 0.0;
    int stepsThisFrame_ = 0;
};

}  // namespace platform
