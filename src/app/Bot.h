#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/core/Vec2.h"
#include "platform/engine/EngineModule.h"

namespace vellix {

/// An autopilot that plays through the same pointer input a player uses: it keeps the pointer
/// down low on the screen and drags the bar under the ball that will reach the bar first, offset
/// so that the throw carries the ball toward the return zone.
class Bot : public platform::EngineModule {
public:
    struct Settings {
        float barY = -3.2f;         ///< world height of the bar's top surface
        float gravity = 9.81f;      ///< world units / s²
        float throwSpeedUp = 7.0f;  ///< the bar's upward throw speed
        float returnZoneX = 2.0f;   ///< where a throw should carry the ball at its peak
        float barMinX = -2.0f;
        float barMaxX = 1.0f;
        float wallLeft = -2.72f;  ///< inner faces of the side walls (ball centre limits)
        float wallRight = 2.72f;
        float maxOffset = 0.45f;  ///< largest contact offset from the bar's centre at full width
        /// Off: the bar is centred under the landing ball with no aim at the return zone (the
        /// "ideal tracker" that only saves balls, used to measure what the bar can reach).
        bool aimAtReturnZone = true;
    };

    Bot();
    explicit Bot(Settings settings);

    /// Add before the input module: it queues this frame's pointer events.
    void BeginFrame(platform::Engine& engine) override;

    /// The bar x the bot aims for now, if any ball is coming (for tests and the summary).
    std::optional<float> Target() const { return target_; }

    /// Where a ball at position with velocity crosses the bar's height on its way down, after how
    /// many seconds (walls reflect it); nothing when it never comes down to the bar.
    std::optional<std::pair<float, float>> PredictLanding(platform::Vec2 position, platform::Vec2 velocity) const;
    /// The bar centre that throws a ball landing at landingX toward the return zone.
    float BarXFor(float landingX, float barScale) const;

private:
    std::optional<float> ChooseTarget() const;
    /// Closes the tutorial or pause screen when one covers the run; true while one does.
    bool DismissCoveringScreen(platform::Engine& engine);
    /// Gets through what comes between runs as a player would: closes an interstitial once its
    /// countdown allows, watches a video to its end, takes the second chance, and a while after a
    /// game over plays again from the game-over screen and the menu. True while one of them holds
    /// the screen.
    bool GetThroughBreak(platform::Engine& engine);
    /// Clicks the button of that name, at most every half second (each click needs time to land).
    void ClickNow(platform::Engine& engine, const char* button);
    void ReleasePointer();

    Settings settings_;
    bool holding_ = false;
    float anchorPointerX_ = 0.0f;
    float anchorBarX_ = 0.0f;
    std::optional<float> target_;
    std::uint64_t nextDismissFrame_ = 0;
    std::uint64_t nextBreakClickFrame_ = 0;
    /// Unscaled time at which the game-over screen was first seen up, uncovered.
    std::optional<double> gameOverSeenAt_;
};

}  // namespace vellix
