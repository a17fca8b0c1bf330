#include "game/screens/OneMoreChanceGUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/feedback/SoundsManager.h"
#include "game/gameflow/VellixGameManager.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

namespace {

/// The video may close many frames later, after a scene reload has replaced this screen: the
/// outcome then belongs to a run that no longer exists and is dropped.
RewardedVideoAds::ResultCallback ResultFor(OneMoreChanceGUI& screen) {
    return [target = platform::Ref<OneMoreChanceGUI>(&screen)](RewardedVideoOutcome outcome) {
        if (target) target->HandleShowResult(outcome);
    };
}

}  // namespace

void OneMoreChanceGUI::OnEnable() { shownAt_ = platform::Time::UnscaledTime(); }

void OneMoreChanceGUI::OnUpdate() {
    // Unscaled: play is frozen while the offer stands.
    const double left = declineAfterSeconds - (platform::Time::UnscaledTime() - shownAt_);
    if (countdownText) countdownText->SetText(std::to_string(std::max(0, static_cast<int>(std::ceil(left)))));
    if (left <= 0.0) OnGameOverButtonClick();
}

void OneMoreChanceGUI::Activate() { Owner().SetActive(true); }

void OneMoreChanceGUI::Deactivate() { Owner().SetActive(false); }

void OneMoreChanceGUI::OnOneMoreChanceButtonClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    // Returns at once; the outcome always comes back, failed when no video was ready.
    if (RewardedVideoAds* videos = RewardedVideoAds::instance.Get()) videos->ShowRewardedAd(ResultFor(*this));
    Deactivate();
}

void OneMoreChanceGUI::OnGameOverButtonClick() {
    SoundsManager::instance->PlayMenuButtonSound();
    Deactivate();
    VellixGameManager& manager = *VellixGameManager::instance;
    manager.oneMoreChanceUsed = true;
    // Does nothing when the run is already over.
    manager.GameOver(0.0f);
}

void OneMoreChanceGUI::HandleShowResult(RewardedVideoOutcome /*outcome*/) {
    VellixGameManager& manager = *VellixGameManager::instance;
    manager.gameState = VellixGameManager::GameState::game;
    manager.oneMoreChanceUsed = true;
    // Play picks up where it froze.
    manager.ResumeAfterSecondChance();
}

}  // namespace vellix
