#pragma once

#include "game/services/RewardedVideoAds.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace vellix {

/// The second-chance screen: continue the run after a rewarded video, or end it. Any outcome of
/// the video grants the continuation; ending it runs the game over at once.
class OneMoreChanceGUI : public platform::Behaviour {
public:
    /// Unscaled seconds after which an unanswered offer counts as declined, so that a player who
    /// walked away finds the game-over screen rather than a run held open.
    float declineAfterSeconds = 8.0f;
    /// Shows the whole seconds left of the offer; set in the scene (may be null).
    platform::Ref<platform::Text> countdownText;

    /// Starts the offer's countdown.
    void OnEnable() override;
    /// Counts the offer down; at zero it is declined.
    void OnUpdate() override;

    void Activate();
    void Deactivate();
    /// Asks for a rewarded video, whose outcome arrives later through HandleShowResult.
    void OnOneMoreChanceButtonClick();
    /// Declines the second chance and ends the run now.
    void OnGameOverButtonClick();
    /// Whatever the outcome, the run is on again (a fresh batch, automatic fire) and the second
    /// chance is used up.
    void HandleShowResult(RewardedVideoOutcome outcome);

private:
    double shownAt_ = 0.0;
};

}  // namespace vellix
