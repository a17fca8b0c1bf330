#pragma once

#include <memory>

#include "platform/scene/Behaviour.h"

namespace vellix {

class Ball;

/// Throws back up every ball that strikes the bar: the sideways speed depends on where it hit,
/// the upward speed is always 7. It also shows a hit particle in the ball's trail colour and
/// gives the ball its full flight time again.
class BarForceAdder : public platform::Behaviour {
public:
    /// Presence guard only: while it is absent the bar throws nothing. The scene supplies an
    /// empty record; nothing reads it.
    std::shared_ptr<Ball> ball;

    void OnCollisionBegin(const platform::Collision2D& collision) override;
};

}  // namespace vellix
