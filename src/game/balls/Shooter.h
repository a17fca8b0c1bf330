#pragma once

#include <memory>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

class Ball;

/// The launcher: keeps a queue of balls resting on its path points, fires the front one, and
/// refills the queue by capturing free balls near its back capture point (in every game state).
/// Captured balls walk to their place on their own (BallSelfReloader).
///
/// Shot routines may overlap; each removes the front entry once, so an overlap can take a
/// still-held ball out of the queue, which its self-reloader then fires at the end of the path.
class Shooter : public platform::Behaviour {
public:
    /// The single launcher, set at creation.
    static inline platform::Ref<Shooter> instance;

    /// Free balls near this point are captured.
    platform::Ref<platform::SceneObject> backCapturePoint;
    /// The feed path: entry 0 is the firing position, the last where a captured ball enters.
    /// Its length is the capacity of the queue; at least one entry.
    std::vector<platform::Ref<platform::SceneObject>> pathPoints;
    /// The queue: entry 0 is fired next; entry i rests on pathPoints[i].
    std::vector<std::shared_ptr<Ball>> balls;
    /// Spacing of captures and shots, and the time of one path segment, seconds.
    float reloadTime = 0.055f;

    void OnCreate() override;
    /// Starts capturing, for the launcher's whole life.
    void OnStart() override;
    /// Keyboard shortcuts: S fires one ball, A a burst of five.
    void OnUpdate() override;

    /// Starts one shot routine and returns at once.
    void BeginShoot(int number);
    /// Fires number balls from the front of the queue, all with one velocity; a burst that
    /// cannot be served in full fires a single ball.
    platform::StepRoutine Shoot(int number);
    /// The capture routine: at most one ball per cycle of two reloadTime periods.
    platform::StepRoutine CheckConstantReload();
    /// The free ball to capture next near capturePoint: the nearest closer than 0.65, else the
    /// last in list order closer than 1.35, else none.
    std::shared_ptr<Ball> getNearestBall(const platform::Vec3& capturePoint) const;
};

}  // namespace vellix
