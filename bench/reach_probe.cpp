// Where balls die by falling, measured against what the bar can reach.
//
// Plays headless runs with the bot (aiming throws at the return zone) and with an "ideal
// tracker" (the bar centred under the ball that lands first, no aim), seeds 1 to 5 by default,
// and counts the balls that fell past the death zone with their centre outside the bar's reach:
// the span the bar's surface can cover, widened by the ball's radius. Two reaches are counted:
// the bar at full width (x -2.6 to 1.6) and the bar at the width it had when the ball fell (it
// narrows as balls run out); and the balls whose last pass down the bar's face was outside the
// reach of the bar then (a ball can also roll on the pile of dead balls, under the bar's face,
// before it reaches the death zone). Also prints when each run ended and how many balls took a
// power-up, and plays the same seeds with nobody at the bar ("idle": the bar stays where it
// starts), whose runs should end soon.
//
//   reach_probe [seconds=300] [firstSeed=1] [lastSeed=5]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "app/Bot.h"
#include "platform/setup/EngineSetup.h"
#include "platform/window/HeadlessDriver.h"
#include "game/balls/Ball.h"
#include "game/balls/BallsManager.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/layout/FieldLayout.h"
#include "game/scene/GameScene.h"
#include "game/screens/MainMenuGUI.h"
#include "game/powerups/PowerupStatistics.h"
#include "game/screens/TutorialGUI.h"
#include "game/stats/RunStatistics.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Scene.h"

namespace {

using vellix::Ball;
using vellix::BallsManager;

constexpr float kBarMinX = -2.0f;
constexpr float kBarMaxX = 1.0f;

struct ProbeResult {
    int falls = 0;
    int outsideFullReach = 0;
    int outsideReachNow = 0;
    int outsideLeft = 0;     ///< of outsideReachNow, left of the bar's travel
    int crossedOutside = 0;  ///< passed down the bar's face outside the reach at the bar's width then
    int timerDeaths = 0;
    std::optional<double> gameOverAt;
    int score = 0;
    std::int64_t powerUpsTaken = 0;
};

/// Looks at the live balls at the end of every frame; a ball that was alive last frame and is now
/// dead at or under the death zone fell there.
class FallWatch : public platform::EngineModule {
public:
    explicit FallWatch(ProbeResult& result) : result_(result) {}

    void EndFrame(platform::Engine& engine) override {
        BallsManager* balls = BallsManager::instance.Get();
        platform::SceneObject* bar = engine.ActiveScene().Find("Bar");
        if (!balls || !bar || !balls->deathZone) return;
        const float deathY = balls->deathZone->Position().y;
        for (auto& [id, ball] : alive_) {
            if (!ball->isDead || !ball->ballTransform) continue;
            const platform::Vec3 at = ball->ballTransform->Position();
            if (at.y > deathY + 0.01f) continue;  // the flight timer ran out up in the field
            ++result_.falls;
            const float radius = BallRadius(*ball);
            if (OutsideReach(at.x, radius, 1.0f)) ++result_.outsideFullReach;
            const auto crossed = crossings_.find(ball.get());
            if (crossed != crossings_.end() && OutsideReach(crossed->second.first, radius, crossed->second.second)) {
                ++result_.crossedOutside;
            }
            if (OutsideReach(at.x, radius, bar->LocalScale().x)) {
                ++result_.outsideReachNow;
                if (at.x < 0.0f) ++result_.outsideLeft;
                if (std::getenv("REACH_PROBE_VERBOSE"))
                    std::printf("  out of reach: x %.2f r %.2f bar %.2f\n", at.x, radius, bar->Position().x);
            }
        }
        for (auto it = crossings_.begin(); it != crossings_.end();) {
            it = alive_.count(it->first) && alive_[it->first]->isDead ? crossings_.erase(it) : std::next(it);
        }
        const float face = bar->Position().y + (vellix::FieldLayout::kBarHeight * 0.5f);
        std::map<const Ball*, std::shared_ptr<Ball>> now;
        for (const std::shared_ptr<Ball>& ball : balls->ballsList) {
            if (!ball || ball->isDead || !ball->ballTransform) continue;
            now[ball.get()] = ball;
            const platform::Vec3 at = ball->ballTransform->Position();
            const auto before = lastY_.find(ball.get());
            if (before != lastY_.end() && before->second > face && at.y <= face) {
                crossings_[ball.get()] = {at.x, bar->LocalScale().x};
            }
        }
        lastY_.clear();
        for (const auto& [key, ball] : now) lastY_[key] = ball->ballTransform->Position().y;
        alive_ = std::move(now);
        const auto* manager = vellix::VellixGameManager::instance.Get();
        if (!result_.gameOverAt && manager && manager->gameState == vellix::VellixGameManager::GameState::gameover) {
            result_.gameOverAt = engine.UnscaledTime();
        }
    }

private:
    static float BallRadius(const Ball& ball) {
        if (!ball.collider) return 0.08f;
        const platform::Vec3 scale = ball.collider->Owner().WorldScale();
        return ball.collider->Radius() * scale.x;
    }
    static bool OutsideReach(float x, float radius, float barScale) {
        const float half = vellix::FieldLayout::kBarWidth * barScale * 0.5f + radius;
        return x < kBarMinX - half || x > kBarMaxX + half;
    }

    ProbeResult& result_;
    std::map<const Ball*, std::shared_ptr<Ball>> alive_;
    std::map<const Ball*, float> lastY_;
    /// Where each live ball last passed down the bar's face, and the bar's scale then.
    std::map<const Ball*, std::pair<float, float>> crossings_;
};

enum class Player { Bot, Ideal, Idle };

const char* Name(Player player) {
    switch (player) {
        case Player::Bot: return "bot";
        case Player::Ideal: return "ideal";
        case Player::Idle: return "idle";
    }
    return "?";
}

ProbeResult Probe(std::uint64_t seed, double seconds, Player player) {
    platform::Prefs::Use(std::make_unique<platform::MemoryPrefsStore>());
    platform::Random::Shared().Seed(seed);
    vellix::RunStatistics::Reset();
    vellix::PowerupStatistics::Reset();
    // As a headless run starts: no first-run tutorial over the field (the bot would close it,
    // nobody does in an idle run).
    vellix::TutorialGUI::showOnFirstRun = false;
    ProbeResult result;
    platform::EngineSetup setup;
    setup.buildScene = &vellix::GameScene::Build;
    if (player != Player::Idle) {
        setup.addInputSources = [player](platform::Engine& engine) {
            vellix::Bot::Settings settings;
            settings.aimAtReturnZone = player == Player::Bot;
            engine.AddModule(std::make_unique<vellix::Bot>(settings));
        };
    }
    setup.addSimulation = [](platform::Engine& engine) {
        engine.AddModule(std::make_unique<platform::PhysicsModule>());
        engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
    };
    setup.addOverlays = [&result](platform::Engine& engine) { engine.AddModule(std::make_unique<FallWatch>(result)); };
    platform::HeadlessDriver driver(platform::HeadlessDriver::Settings{540, 960, false});
    driver.Start(setup);
    if (auto* menu = vellix::MainMenuGUI::instance.Get()) menu->OnPlayButtonClick();  // as the play button does
    while (driver.GetEngine().UnscaledTime() < seconds && !result.gameOverAt) driver.RunFrames(1);
    result.timerDeaths = static_cast<int>(vellix::RunStatistics::Current().deathsTimer);
    for (const auto& [kind, counts] : vellix::PowerupStatistics::Current().ByKind())
        result.powerUpsTaken += counts.taken;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 300.0;
    const int first = argc > 2 ? std::atoi(argv[2]) : 1;
    const int last = argc > 3 ? std::atoi(argv[3]) : 5;
    std::printf(
        "player  seed  falls  outside-full  outside-now (left)  crossed-outside  timer  powerups  gameOverAt\n");
    for (const Player player : {Player::Bot, Player::Ideal, Player::Idle}) {
        for (int seed = first; seed <= last; ++seed) {
            const ProbeResult r = Probe(static_cast<std::uint64_t>(seed), seconds, player);
            std::printf("%-7s %4d  %5d  %12d  %11d (%4d)  %15d  %5d  %8lld  %s\n", Name(player), seed, r.falls,
                        r.outsideFullReach, r.outsideReachNow, r.outsideLeft, r.crossedOutside, r.timerDeaths,
                        static_cast<long long>(r.powerUpsTaken),
                        r.gameOverAt ? std::to_string(*r.gameOverAt).c_str() : "-");
            std::fflush(stdout);
        }
    }
    return 0;
}
