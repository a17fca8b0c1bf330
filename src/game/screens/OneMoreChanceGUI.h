#pragma once

#include "game/services/RewardedVideoAds.h"
#include "platform/scene/Behaviour.h"

namespace vellix {

/// The second-chance screen: continue the run after a rewarded video, or end it. Any outcome of
/// the video grants the continuation; ending it runs the game over at once.
class OneMoreChanceGUI : public platform::Behaviour {
public:
    void Activate();
    void Deactivate();
    /// Asks for a rewarded video, whose outcome arrives later through HandleShowResult.
    void OnOneMoreChanceButtonClick();
    /// Declines the second chance and ends the run now.
    void OnGameOverButtonClick();
    /// Whatever the outcome, the run is on again and the second chance is used up.
    void HandleShowResult(RewardedVideoOutcome outcome);
};

}  // namespace vellix
