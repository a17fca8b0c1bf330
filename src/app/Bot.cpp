#include "app/Bot.h"

#include <cmath>
#include <limits>

#include "game/balls/Ball.h"
#include "game/balls/BallsManager.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MainMenuGUI.h"
#include "game/screens/OneMoreChanceGUI.h"
#include "game/screens/GameOverGUI.h"
#include "game/screens/PauseGUI.h"
#include "game/screens/TutorialGUI.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/services/AdLayer.h"

namespace vellix {

using platform::Input;
using platform::Vec2;

Bot::Bot() : Bot(Settings{}) {}
Bot::Bot(Settings settings) : settings_(settings) {}

std::optional<std::pair<float, float>> Bot::PredictLanding(Vec2 position, Vec2 velocity) const {
    // Solve y + vy t - g t²/2 = barY for the later root (the ball coming down).
    const float g = settings_.gravity;
    const float dy = position.y - settings_.barY;
    const float discriminant = velocity.y * velocity.y + 2.0f * g * dy;
    if (discriminant < 0.0f) return std::nullopt;
    const float time = (velocity.y + std::sqrt(discriminant)) / g;
    if (time < 0.0f) return std::nullopt;
    // Fold the straight-line x into the walls, as the bounces would.
    const float width = settings_.wallRight - settings_.wallLeft;
    float x = position.x + velocity.x * time - settings_.wallLeft;
    x = std::fmod(std::fabs(x), 2.0f * width);
    if (x > width) x = 2.0f * width - x;
    return std::make_pair(settings_.wallLeft + x, time);
}

float Bot::BarXFor(float landingX, float barScale) const {
    if (!settings_.aimAtReturnZone) return platform::Clamp(landingX, settings_.barMinX, settings_.barMaxX);
    // The bar throws with sideways speed 1.7 + 2 (contact - bar) and upward speed 7; aim the peak
    // of the throw at the return zone.
    const float timeToPeak = settings_.throwSpeedUp / settings_.gravity;
    const float wantedSpeed = (settings_.returnZoneX - landingX) / timeToPeak;
    const float reach = settings_.maxOffset * barScale;
    const float offset = platform::Clamp((wantedSpeed - 1.7f) / 2.0f, -reach, reach);
    return platform::Clamp(landingX - offset, settings_.barMinX, settings_.barMaxX);
}

std::optional<float> Bot::ChooseTarget() const {
    BallsManager* balls = BallsManager::instance.Get();
    platform::SceneObject* bar = platform::Engine::Current().ActiveScene().Find("Bar");
    if (!balls || !bar) return std::nullopt;
    float soonest = std::numeric_limits<float>::max();
    std::optional<float> landing;
    for (const auto& ball : balls->ballsList) {
        if (!ball || ball->isDead || !ball->shootedBall || ball->returningBall || !ball->rigid) continue;
        const Vec2 position = ball->ballTransform->Position().XY();
        const Vec2 velocity = ball->rigid->Velocity();
        if (position.y < settings_.barY - 0.1f) continue;  // already past the bar
        const auto predicted = PredictLanding(position, velocity);
        if (predicted && predicted->second < soonest) {
            soonest = predicted->second;
            landing = predicted->first;
        }
    }
    if (!landing) return std::nullopt;
    return BarXFor(*landing, bar->LocalScale().x);
}

bool Bot::DismissCoveringScreen(platform::Engine& engine) {
    const auto shown = [](platform::Behaviour* screen) { return screen && screen->Owner().ActiveInHierarchy(); };
    const GUIManager* screens = GUIManager::instance.Get();
    if (!screens || (!shown(screens->tutorialGUI.Get()) && !shown(screens->pauseGUI.Get()))) return false;
    // Like a player, close the screen with its close button once it has popped in; give each
    // click time to land.
    const platform::SceneObject* close = ScenarioRunner::FindClickable("CloseButton");
    if (engine.FrameCount() >= nextDismissFrame_ && close && ScenarioRunner::Settled(*close)) {
        ScenarioRunner::ClickObjectNamed("CloseButton");
        nextDismissFrame_ = engine.FrameCount() + 30;
    }
    return true;
}

namespace {
/// Seconds the bot looks at the game-over screen before it plays again (a headless run without
/// --seconds has ended by then, with the first run's score).
constexpr double kSecondsBeforePlayingAgain = 4.0;

bool Shown(const platform::Behaviour* screen) { return screen && screen->Owner().ActiveInHierarchy(); }
}  // namespace

void Bot::ClickNow(platform::Engine& engine, const char* button) {
    if (engine.FrameCount() < nextBreakClickFrame_) return;
    // As a player would, wait until the button has popped in and takes presses.
    const platform::SceneObject* target = ScenarioRunner::FindClickable(button);
    if (!target || !ScenarioRunner::Settled(*target)) return;
    ScenarioRunner::ClickObjectNamed(button);
    nextBreakClickFrame_ = engine.FrameCount() + 30;
}

void Bot::ReleasePointer() {
    const float pressY = static_cast<float>(platform::Screen::Height()) * 0.1f;
    if (holding_) Input::QueuePointerUp({anchorPointerX_, pressY});
    holding_ = false;
    target_.reset();
}

bool Bot::GetThroughBreak(platform::Engine& engine) {
    const platform::AdLayer* ads = platform::AdLayer::Current();
    const auto showing = ads ? ads->ShowingNow() : std::nullopt;
    if (showing && showing->format == platform::AdFormat::Interstitial) {
        if (showing->closeIn <= 0.0) ClickNow(engine, "CloseAdButton");
        return true;
    }
    if (showing) return true;  // a video: watched to its end
    const GUIManager* screens = GUIManager::instance.Get();
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    if (!screens || !manager) return false;
    if (Shown(screens->oneMoreChanceGUI.Get())) {
        ClickNow(engine, "OneMoreChanceButton");
        return true;
    }
    if (manager->gameState == VellixGameManager::GameState::gameover && Shown(screens->gameOverGUI.Get())) {
        if (!gameOverSeenAt_) gameOverSeenAt_ = engine.UnscaledTime();
        if (engine.UnscaledTime() - *gameOverSeenAt_ >= kSecondsBeforePlayingAgain) ClickNow(engine, "PlayButton");
        return true;
    }
    gameOverSeenAt_.reset();
    if (manager->gameState == VellixGameManager::GameState::menu && Shown(screens->mainMenuGUI.Get())) {
        ClickNow(engine, "PlayButton");
        return true;
    }
    return false;
}

void Bot::BeginFrame(platform::Engine& engine) {
    if (DismissCoveringScreen(engine)) return;
    if (GetThroughBreak(engine)) {
        ReleasePointer();
        return;
    }
    VellixGameManager* manager = VellixGameManager::instance.Get();
    platform::SceneObject* bar = engine.ActiveScene().Find("Bar");
    const bool playing = manager && manager->gameState == VellixGameManager::GameState::game && bar;
    const float width = static_cast<float>(platform::Screen::Width());
    const float pressY = static_cast<float>(platform::Screen::Height()) * 0.1f;
    if (!playing) {
        if (holding_) Input::QueuePointerUp({anchorPointerX_, pressY});
        holding_ = false;
        target_.reset();
        return;
    }
    if (!holding_) {
        // Press low in the middle of the screen; the bar moves relative to this anchor.
        anchorPointerX_ = width * 0.5f;
        anchorBarX_ = bar->Position().x;
        Input::QueuePointerMove({anchorPointerX_, pressY});
        Input::QueuePointerDown({anchorPointerX_, pressY});
        holding_ = true;
        return;
    }
    target_ = ChooseTarget();
    if (!target_) return;
    // new bar x = anchor bar x + (pointer x - anchor pointer x) / width × 5
    const float pointerX = anchorPointerX_ + (*target_ - anchorBarX_) * width / 5.0f;
    Input::QueuePointerMove({pointerX, pressY});
}

}  // namespace vellix
