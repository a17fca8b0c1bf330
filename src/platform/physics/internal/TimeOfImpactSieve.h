#pragma once

#include <box2d/box2d.h>

#include <vector>

namespace platform {

class ContactRecorder;

/// The world's contact listener in steps that run continuous collision. Box2D's time-of-impact
/// pass looks at every contact between a moving body and a still (static or kinematic) one, and
/// a ball resting a little too deep on a still shape counts as an impact at the start of the step,
/// each of which makes the pass scan all contacts again: on a pile of still balls that is most of
/// the step. After the solver has moved the bodies, this switches off, for the rest of the step,
/// the touching pairs that move too slowly relative to each other to pass through one another in
/// one step, so the pass looks only at pairs that could tunnel. Contact begins go to the recorder.
class TimeOfImpactSieve : public b2ContactListener {
public:
    explicit TimeOfImpactSieve(ContactRecorder& recorder) : recorder_(recorder) {}

    /// Seconds per step, from the next step on.
    void SetStepSeconds(float seconds) { stepSeconds_ = seconds; }

    void BeginContact(b2Contact* contact) override;
    /// Switches the contact off for the time-of-impact pass when its pair is slow.
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    /// Switches back on the contacts switched off in this step, so that a pair that falls asleep
    /// keeps Box2D's state; call after the step.
    void Restore();

    /// Contacts switched off in steps so far (tests, benchmarks).
    long long SievedCount() const { return sieved_; }

private:
    ContactRecorder& recorder_;
    float stepSeconds_ = 1.0f / 60.0f;
    std::vector<b2Contact*> switchedOff_;
    long long sieved_ = 0;
};

}  // namespace platform
