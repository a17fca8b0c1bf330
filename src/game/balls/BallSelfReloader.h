#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

class BallProperty;

/// Walks a ball that the launcher holds along the launcher's path points, one segment of
/// reloadTime at a time, to the point that matches its queue entry, and on whenever balls ahead
/// of it are fired. A held ball that is no longer queued walks past entry 0 and is fired.
class BallSelfReloader : public platform::Behaviour {
public:
    /// The ball this reloader moves.
    platform::Ref<BallProperty> currentProperty;
    /// The path point the ball is heading for or last reached; the number of path points while
    /// the launcher does not hold the ball.
    int savedPathIndex = 0;

    /// Called once by the ball's construction.
    void ActivateSelfReloadController(BallProperty* property);
    /// The reload routine, for the ball's whole life. An idle ball's routine sleeps until the
    /// launcher captures the ball.
    platform::StepRoutine BallReloadRoutine();
    /// The launcher holds the ball now: an idle routine wakes at the end of this frame.
    void WakeForCapture();

private:
    platform::RoutineHandle reloadRoutine;
    /// One frame of a segment: toward the point, or past entry 0 fired with a fresh velocity.
    void StepSegment(const platform::Vec3& start, float counter);
};

}  // namespace vellix
