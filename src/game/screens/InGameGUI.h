#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace vellix {

/// The in-play screen: the run's score, the diamonds, and the pause and tutorial buttons. The
/// game-over routine hides it by deactivating its object. On a fresh install it opens the
/// tutorial the first time it appears, before the first ball is fired.
class InGameGUI : public platform::Behaviour {
public:
    /// Set when the screen's object is first activated (the first run of a scene load).
    static inline platform::Ref<InGameGUI> instance;

    platform::Ref<platform::Text> scoreText;
    platform::Ref<platform::Text> specialPointsText;

    void OnCreate() override;
    /// Every time a run shows the screen: the tutorial, if it never appeared.
    void OnEnable() override;
    /// Score and diamonds as plain numbers, no caption.
    void OnUpdate() override;

    void OnPauseButtonClick();
    void OnTutorialButtonClick();
};

}  // namespace vellix
