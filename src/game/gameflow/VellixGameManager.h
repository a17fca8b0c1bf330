#pragma once

#include <cstdint>

#include "game/gameflow/RunLinks.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Holds the game state, starts a run and ends it. A new run after game over reloads the scene,
/// which builds the manager again in the menu state.
class VellixGameManager : public platform::Behaviour {
public:
    /// What the game is doing; stored as a 32-bit integer.
    enum class GameState : std::int32_t { menu = 0, game = 1, gameover = 2, shop = 3 };

    /// The single instance, set at creation.
    static inline platform::Ref<VellixGameManager> instance;

    /// Current state; read and written by other behaviours.
    GameState gameState = GameState::menu;
    /// True once the second chance of this run has been taken or declined.
    bool oneMoreChanceUsed = false;
    /// The screens, ads, board and balls a run reaches, filled in when the scene is built.
    RunLinks links;

    void OnCreate() override;
    /// Sets the target frame rate to 60 frames per second.
    void OnStart() override;

    /// Begins a run in whatever state the game is; spawns no balls (they are already lying in
    /// the field), automatic fire starts shooting them. A refused games-played write stops it
    /// before the screens change.
    void StartGame();
    /// Clears the per-run values; nothing is written to the preference store.
    void ResetGame(bool resetScore, bool resetOneMoreChance);
    /// Ends the run after delay seconds of scaled time; ignored once the state is gameover. The
    /// first time in a run, while a rewarded video is ready, the second chance is offered instead.
    void GameOver(float delay);

    // --- Second chance ----------------------------------------------------------------------
    /// Shows the second-chance screen over the frozen field when the run is on, the chance is
    /// unused and a rewarded video is ready; true when it did.
    bool OfferSecondChance();
    /// The run goes on after the second chance: play unfreezes, a fresh batch of balls spawns
    /// as at a run's start, automatic fire starts again and so does the banner; the score
    /// carries on. A player who looked away during the video comes back to a paused run.
    void ResumeAfterSecondChance();
    /// True while the field stands frozen for the second chance: from the offer until the video's
    /// outcome arrives or the offer is declined.
    bool PlayFrozen() const { return playFrozen_; }

    /// Seconds of scaled game time since the current run started (0 before any run); time the
    /// field stood frozen under the second-chance screen does not count.
    double RunSeconds() const;
    /// True once StartGame has begun a run in this scene. Balls dropped on the menu (Space) can
    /// score and die without one: that game over is no run, and nothing records it.
    bool RunStarted() const { return runStarted_; }

private:
    /// Scaled time at the start of the current run, seconds.
    double runStartedAt_ = 0.0;
    bool runStarted_ = false;
    /// Gives the time scale back when the second chance froze play, unless a screen that
    /// freezes the game (pause, tutorial) is up: closing that screen gives it back.
    void ThawPlay();
    bool playFrozen_ = false;
    /// Logs once a session (a preference store), and shows once, that the games counter could
    /// not be stored.
    void NoteUnsavedProgress();
    static inline const void* unsavedProgressNotedFor_ = nullptr;

    /// Marks the run over at once, then after the wait plays the sound and swaps the screens.
    platform::StepRoutine GameOverRoutine(float delay);
};

}  // namespace vellix
