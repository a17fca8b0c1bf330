#include "game/balls/BarController.h"

#include "game/balls/BallsManager.h"
#include "game/gameflow/VellixGameManager.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Input;

namespace {
constexpr float kControlAreaPercent = 80.0f;
// World units the bar travels for a drag across the whole screen width.
constexpr float kDragWorldWidth = 5.0f;
constexpr float kLeftmostBarX = -2.0f;
constexpr float kRightmostBarX = 1.0f;
}  // namespace

void BarController::OnStart() {
    startingScale = Owner().LocalScale();
    FollowScreenHeight();
}

void BarController::FollowScreenHeight() {
    const int height = platform::Screen::Height();
    if (height == screenHeightSeen_) return;
    screenHeightSeen_ = height;
    yControllerPoint = static_cast<float>(height) / 100.0f * kControlAreaPercent;
}

void BarController::OnUpdate() {
    // The window may have been resized or gone full screen since the last frame.
    XScreen = static_cast<float>(platform::Screen::Width());
    FollowScreenHeight();
    // The anchor is renewed in every state.
    if (Input::PointerPressed()) {
        startPos = Owner().Position();
        startX = Input::PointerPosition().x;
    }
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    if (!manager || manager->gameState != VellixGameManager::GameState::game) return;
    // The top of the screen belongs to the buttons.
    if (Input::PointerHeld() && Input::PointerPosition().y < yControllerPoint) Slide();
    ControlScale();
}

void BarController::Slide() {
    // A window minimised to zero width gives no drag distance (rather than a NaN position).
    if (XScreen <= 0.0f) return;
    // Computed from the anchor, so dragging back from a bound moves the bar at once.
    float newX = startPos.x + (Input::PointerPosition().x - startX) / XScreen * kDragWorldWidth;
    newX = platform::Clamp(newX, kLeftmostBarX, kRightmostBarX);
    Owner().SetPosition({newX, startPos.y, startPos.z});
}

void BarController::ControlScale() {
    const BallsManager* balls = BallsManager::instance.Get();
    const int ballCount = balls ? static_cast<int>(balls->ballsList.size()) : 0;
    const int n = platform::Clamp(ballCount, 0, startBallLerper);
    const float s = platform::Clamp(static_cast<float>(n) / static_cast<float>(startBallLerper), minXscale, maxXscale);
    Owner().SetLocalScale({s, startingScale.y, startingScale.z});
}

}  // namespace vellix
