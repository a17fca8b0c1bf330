#pragma once

#include <cstdint>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The online leaderboard. Completed by the services subsystem; until then its calls do nothing.
class Leaderboard : public platform::Behaviour {
public:
    /// The single instance; null while no leaderboard is in the scene.
    static inline platform::Ref<Leaderboard> instance;

    void OnCreate() override { instance = this; }

    /// Sends the score of a finished run.
    virtual void reportScore(std::int64_t /*score*/) {}
    /// Opens the leaderboard's own screen.
    virtual void showLeaderboard() {}
};

}  // namespace vellix
