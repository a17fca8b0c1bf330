#pragma once

#include <box2d/box2d.h>

#include <vector>

namespace platform {

class ContactRecorder;
class TunnellingJudge;

/// The world's contact listener. Contact begins go to the recorder. Box2D hands it every touching
/// contact once the solver has moved the bodies, with the velocities that moved them, and it
/// uses them twice:
///
/// - In a step that started without continuous collision, a contact may have made a body fast
///   (a push, a bounce off something moving): when the judge says such a body could now pass
///   through something, it switches time of impact on for this same step (Box2D runs that pass
///   after the solver).
/// - In a step with continuous collision, Box2D's time-of-impact pass looks at every contact
///   between a moving body and a still (static or kinematic) one, and a ball resting a little too
///   deep on a still shape counts as an impact at the start of the step, each of which makes the
///   pass scan all contacts again: on a pile of still balls that is most of the step. It switches
///   off, for the rest of the step, the touching pairs whose shapes move too little relative to
///   each other (linear travel and the swing of a turning body together) to pass through one
///   another, so the pass looks only at pairs that could tunnel.
class TimeOfImpactSieve : public b2ContactListener {
public:
    TimeOfImpactSieve(ContactRecorder& recorder, const TunnellingJudge& judge) : recorder_(recorder), judge_(judge) {}

    /// Seconds per step, from the next step on.
    void SetStepSeconds(float seconds) { stepSeconds_ = seconds; }
    /// Call before each step: whether it starts with continuous collision on.
    void BeginStep(bool continuous) { continuous_ = continuous; }
    /// Whether the step ran (or is running) with continuous collision, including a switch made by
    /// a contact during it.
    bool Continuous() const { return continuous_; }

    void BeginContact(b2Contact* contact) override;
    /// Switches continuous collision on when a contact made a body fast; in continuous steps,
    /// switches the contact off for the time-of-impact pass when its pair is slow.
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    /// Switches back on the contacts switched off in this step, so that a pair that falls asleep
    /// keeps Box2D's state; call after the step.
    void Restore();

    /// Contacts switched off in steps so far (tests, benchmarks).
    long long SievedCount() const { return sieved_; }
    /// Steps in which a contact switched continuous collision on (tests, benchmarks).
    long long SwitchedOnCount() const { return switchedOn_; }

private:
    /// Switches continuous collision on for this step when the contact made one of its bodies fast.
    void WatchSpeed(b2Contact& contact);
    /// Switches the contact off for the time-of-impact pass when its pair cannot tunnel.
    void Sieve(b2Contact& contact);

    ContactRecorder& recorder_;
    const TunnellingJudge& judge_;
    float stepSeconds_ = 1.0f / 60.0f;
    bool continuous_ = false;
    std::vector<b2Contact*> switchedOff_;
    long long sieved_ = 0;
    long long switchedOn_ = 0;
};

}  // namespace platform
