#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

/// The "NEW BEST" badge of the game-over screen: when the screen opens after a run that beat the
/// best score it had at its start, the badge pops in with a short fanfare and then gently pulses;
/// otherwise it stays hidden. The screen's own texts are left as they are.
class NewBestBadge : public platform::Behaviour {
public:
    /// The badge's label object, shown only for a new best.
    platform::Ref<platform::SceneObject> badge;
    /// Seconds of the pop-in, from nothing to a little over full size and back to full size.
    float popSeconds = 0.35f;
    /// Pulses per second once it has popped in, and their size either way (fraction of full size).
    float pulseHz = 1.2f;
    float pulseAmount = 0.05f;

    /// Whether the run that just ended beat the best score it started with.
    static bool RunBeatTheBest();

    void OnEnable() override;
    void OnUpdate() override;

private:
    float elapsed_ = 0.0f;
};

}  // namespace vellix
