#pragma once

#include <functional>
#include <string>

#include "app/ScenarioScript.h"
#include "platform/engine/EngineModule.h"

namespace vellix {

/// Plays a scenario script into the frame loop: at the start of each frame it carries out the
/// commands whose time has come, feeding pointer and key events through the same input queue real
/// events use. Add it before the input module so that its events are latched in the same frame.
class ScenarioRunner : public platform::EngineModule {
public:
    struct Actions {
        std::function<void()> startGame;                       ///< the "start" command
        std::function<void(const std::string& file)> dump;     ///< the "dump" command
        std::function<void(const std::string& kind)> powerup;  ///< the "powerup" command
    };

    ScenarioRunner(ScenarioScript script, Actions actions);

    /// True once every command has been carried out.
    bool Finished() const { return next_ >= script_.Commands().size(); }
    /// Time of the last command, seconds.
    double EndTime() const;

    void BeginFrame(platform::Engine& engine) override;

    /// Presses and releases the pointer at the centre of the active button object of that name;
    /// false (logged) when there is none.
    static bool ClickObjectNamed(const std::string& name);

private:
    void Run(const ScenarioCommand& command);
    /// The "video" command: ends the rewarded video showing now with that outcome.
    static void EndVideo(const std::string& outcome);
    /// The "adfill" command: the test provider's fill.
    static void SetAdFill(bool fill);

    ScenarioScript script_;
    Actions actions_;
    std::size_t next_ = 0;
};

}  // namespace vellix
