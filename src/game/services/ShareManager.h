#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Shares a screenshot with the game's message (settings `share.message`), from the game-over
/// screen's share button. One share at a time: a press while one runs is ignored.
class ShareManager : public platform::Behaviour {
public:
    /// The single instance; null while no share manager is in the scene.
    static inline platform::Ref<ShareManager> instance;

    /// The text sent with the screenshot.
    std::string shareMessage;

    void OnCreate() override;

    /// Captures the screen and opens the share panel with it.
    virtual void share();
    /// True while a share routine runs.
    bool Sharing() const { return RunningRoutineCount() > 0; }
};

}  // namespace vellix
