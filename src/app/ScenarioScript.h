#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/input/Input.h"

namespace vellix {

/// One timed command of a scenario script.
struct ScenarioCommand {
    enum class Kind {
        Press,
        Move,
        Release,
        Tap,
        KeyDown,
        KeyUp,
        KeyPress,
        Click,
        StartGame,
        Dump,
        Powerup,
        Clock,
        Video,
        AdFill,
        Type
    };
    double at = 0.0;  ///< seconds since the run began (unscaled, so pauses do not stall scripts)
    Kind kind = Kind::Tap;
    platform::Vec2 pixels;  ///< screen pixels, origin bottom-left (pointer commands)
    platform::Key key = platform::Key::Count;
    std::string argument;      ///< object name (Click), file (Dump), power-up kind (Powerup),
                               ///< finish|skip|fail (Video), on|off (AdFill) or text (Type)
    std::int64_t seconds = 0;  ///< how far the wall clock moves (Clock)
    int line = 0;
};

/// A parsed scenario script. The format, one command a line (blank lines and # comments skipped):
///   at <seconds> press <x> <y>       pointer down at a screen pixel (origin bottom-left)
///   at <seconds> move <x> <y>        pointer moves
///   at <seconds> release <x> <y>     pointer up
///   at <seconds> tap <x> <y>         press, and release in the next frame
///   at <seconds> key down|up|press <S|A|Q|Space|Escape|F11|Enter|Alt|Left|Right|Up|Down|Backspace>
///   at <seconds> type <text>         types the rest of the line (UTF-8) on the keyboard
///   at <seconds> click <ObjectName>  press and release at the centre of the active button of that name
///   at <seconds> start               VellixGameManager.StartGame()
///   at <seconds> dump <file.json>    writes the state dump
///   at <seconds> powerup <KIND>      places that power-up kind (MoreBalls, pwr_MoreBalls, ...) through the spawner
///   at <seconds> clock +<SECONDS>    moves the game's wall clock forward by whole seconds
///   at <seconds> video finish|skip|fail   ends the rewarded video showing now with that outcome
///   at <seconds> adfill on|off       whether the scriptable ad provider fills loads
class ScenarioScript {
public:
    /// Parses script text; on a bad line returns nothing and sets error to "line N: why".
    static std::optional<ScenarioScript> Parse(const std::string& text, std::string& error);
    /// Reads and parses a file; on failure returns nothing and sets error to why (a folder, a
    /// file that cannot be read or is not text, or the bad line as Parse says).
    static std::optional<ScenarioScript> Load(const std::string& path, std::string& error);

    /// Commands in time order (stable for equal times).
    const std::vector<ScenarioCommand>& Commands() const { return commands_; }

    /// The key of a name such as "Space", or Key::Count.
    static platform::Key KeyFromName(const std::string& name);

private:
    std::vector<ScenarioCommand> commands_;
};

}  // namespace vellix
