#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ScenarioScript.h"
#include "platform/engine/EngineModule.h"

namespace platform {
class SceneObject;
}

namespace vellix {

/// Plays a scenario script into the frame loop: at the start of each frame it carries out the
/// commands whose time has come, feeding pointer and key events through the same input queue real
/// events use. Add it before the input module so that its events are latched in the same frame.
///
/// A click on a button whose screen is still animating it in waits until the button has settled
/// (at most its entrance time, then it warns and clicks anyway); the commands after it wait too,
/// so that a script's steps keep their order.
///
/// A command that throws is logged and the script goes on with the next one.
class ScenarioRunner : public platform::EngineModule {
public:
    struct Actions {
        std::function<void()> startGame;                       ///< the "start" command
        std::function<void(const std::string& file)> dump;     ///< the "dump" command
        std::function<void(const std::string& kind)> powerup;  ///< the "powerup" command
    };

    ScenarioRunner(ScenarioScript script, Actions actions);

    /// True once every command has been carried out.
    bool Finished() const { return next_ >= script_.Commands().size() && !pendingClick_; }
    /// Time of the last command, seconds.
    double EndTime() const;

    void BeginFrame(platform::Engine& engine) override;

    /// Presses and releases the pointer at the centre of the active button object of that name;
    /// false (logged) when there is none.
    static bool ClickObjectNamed(const std::string& name);
    /// The active object of that name that a click would press (an open dialog's first).
    static platform::SceneObject* FindClickable(const std::string& name);
    /// True when the object's button takes a press now and no entrance or exit is moving it.
    static bool Settled(const platform::SceneObject& object);

private:
    struct PendingClick {
        std::string name;
        double deadline;  ///< unscaled seconds
    };
    void RunGuarded(const ScenarioCommand& command, double now);
    void Run(const ScenarioCommand& command, double now);
    void RequestClick(const std::string& name, double now);
    /// Clicks the waiting button once it has settled or its time is up; true while it still waits.
    bool KeepWaiting(double now);
    /// The "video" command: ends the rewarded video showing now with that outcome.
    static void EndVideo(const std::string& outcome);
    /// The "adfill" command: the test provider's fill.
    static void SetAdFill(bool fill);

    ScenarioScript script_;
    Actions actions_;
    std::size_t next_ = 0;
    std::optional<PendingClick> pendingClick_;
};

}  // namespace vellix
