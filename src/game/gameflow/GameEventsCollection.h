#pragma once

#include <functional>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The event hub. It keeps no listeners: each event is a fixed sequence of calls on fixed single
/// instances, and that order is part of the game's behaviour.
class GameEventsCollection : public platform::Behaviour {
public:
    /// The single instance, set at creation.
    static inline platform::Ref<GameEventsCollection> instance;

    /// Automatic fire on the launcher, switched on and off: filled in when the scene is built
    /// (PlayLinks); left as they are, they do nothing.
    std::function<void()> startAutomaticFire = [] {};
    std::function<void()> stopAutomaticFire = [] {};

    void OnCreate() override;

    /// A run has started: automatic fire begins.
    void StartGame();
    /// A ball reached the return zone worth val points.
    void IncreasePoint(int val);
    /// Special points were earned: the sound, then the balance.
    void GetSpecialPoints(int value);
    /// The last live ball is gone: stop firing, end the run 0.25 s later.
    void GameOver();
};

}  // namespace vellix
