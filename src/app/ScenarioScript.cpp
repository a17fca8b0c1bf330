/*
 * Turns scenario text into a list of timed commands, or into one error message. Load checks that
 * the path names a text file it can open and hands the contents to Parse, which strips comments,
 * reads the time and the verb of each line and looks the verb up in a table of small reader
 * functions. The chosen reader fills in the kind and the arguments, and Parse then refuses
 * leftover words. The first bad line ends the parse, so a caller never gets a partial script. The
 * finished list is sorted by time.
 */
#include "app/ScenarioScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vellix {
namespace {

// Writes pixels only once both numbers are read and finite, so a failed read leaves the command's
// default in place.
bool ReadPixels(std::istringstream& in, platform::Vec2& pixels) {
    float x = 0, y = 0;
    if (!(in >> x >> y) || !std::isfinite(x) || !std::isfinite(y)) return false;
    pixels = {x, y};
    return true;
}

/// "+SECONDS": a whole number of seconds, at most ten years, after a plus sign.
bool ReadClockStep(const std::string& text, std::int64_t& seconds) {
    // from_chars accepts no plus sign, so the sign is checked here and parsing starts one
    // character later.
    if (text.size() < 2 || text[0] != '+') return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + 1, end, seconds);
    // stop == end refuses trailing characters as in "+5s", and seconds >= 0 refuses "+-5", which
    // from_chars reads as -5. The limit is 10 * 366 * 86400 = 316224000 seconds.
    return error == std::errc() && stop == end && seconds >= 0 && seconds <= 10LL * 366 * 24 * 3600;
}

using Kind = ScenarioCommand::Kind;

// Each command reads the rest of its line into the command; an empty answer means it read well.
using ReadArguments = std::string (*)(std::istringstream& in, const std::string& verb, ScenarioCommand& command);

std::string ReadPointer(std::istringstream& in, const std::string& verb, ScenarioCommand& command) {
    // Whatever is not one of the first three verbs becomes Tap, which holds because kVerbs sends
    // only four verbs here. Another verb for this reader needs its own branch.
    command.kind = verb == "press"     ? Kind::Press
                   : verb == "move"    ? Kind::Move
                   : verb == "release" ? Kind::Release
                                       : Kind::Tap;
    if (!ReadPixels(in, command.pixels)) return "expected two pixel coordinates after '" + verb + "'";
    return "";
}

std::string ReadKey(std::istringstream& in, const std::string&, ScenarioCommand& command) {
    std::string action, name;
    in >> action >> name;
    // The key is looked up before the action is checked, so "key jump Foo" reports the unknown
    // key. A missing name stays empty, matches no entry and ends the same way.
    command.key = ScenarioScript::KeyFromName(name);
    if (command.key == platform::Key::Count) return "unknown key '" + name + "'";
    if (action == "down") command.kind = Kind::KeyDown;
    else if (action == "up") command.kind = Kind::KeyUp;
    else if (action == "press") command.kind = Kind::KeyPress;
    else return "expected 'key down|up|press <key>'";
    return "";
}

// click, dump and powerup take one word: an object name, a file, a power-up kind.
std::string ReadWord(std::istringstream& in, const std::string& verb, ScenarioCommand& command) {
    command.kind = verb == "click" ? Kind::Click : verb == "dump" ? Kind::Dump : Kind::Powerup;
    const char* what = verb == "click" ? "an object name" : verb == "dump" ? "a file" : "a power-up kind";
    // The word ends at white space, so "click Play Button" stores "Play" and leaves "Button" for
    // Parse to refuse.
    if (!(in >> command.argument)) return std::string("expected ") + what + " after '" + verb + "'";
    return "";
}

// Reads nothing from the line; a word after "start" is caught by the leftover check in Parse.
std::string ReadStart(std::istringstream&, const std::string&, ScenarioCommand& command) {
    command.kind = Kind::StartGame;
    return "";
}

std::string ReadClock(std::istringstream& in, const std::string&, ScenarioCommand& command) {
    command.kind = Kind::Clock;
    std::string amount;
    in >> amount;
    if (!ReadClockStep(amount, command.seconds)) return "expected 'clock +<whole seconds>'";
    return "";
}

std::string ReadVideo(std::istringstream& in, const std::string&, ScenarioCommand& command) {
    command.kind = Kind::Video;
    in >> command.argument;
    const std::string& a = command.argument;
    // A missing word leaves the argument empty, which fails this test as well.
    if (!(a == "finish" || a == "skip" || a == "fail")) return "expected 'video finish|skip|fail'";
    return "";
}

std::string ReadAdFill(std::istringstream& in, const std::string&, ScenarioCommand& command) {
    command.kind = Kind::AdFill;
    in >> command.argument;
    if (!(command.argument == "on" || command.argument == "off")) return "expected 'adfill on|off'";
    return "";
}

// The rest of the line, after one space, is the text typed.
std::string ReadType(std::istringstream& in, const std::string&, ScenarioCommand& command) {
    command.kind = Kind::Type;
    // getline runs to the end of the line and keeps inner spaces, so Parse finds no leftover word
    // afterwards. Only one leading space is dropped below: with two spaces after the verb, the
    // text begins with a space.
    std::getline(in, command.argument);
    if (!command.argument.empty() && command.argument.front() == ' ') command.argument.erase(0, 1);
    if (command.argument.empty()) return "expected a text after 'type'";
    return "";
}

struct VerbReader {
    const char* verb;
    ReadArguments read;
};

// The commands of a script: a new command is one line here (and its step in the runner).
constexpr VerbReader kVerbs[] = {
    {"press", ReadPointer}, {"move", ReadPointer}, {"release", ReadPointer}, {"tap", ReadPointer},
    {"key", ReadKey},       {"click", ReadWord},   {"start", ReadStart},     {"dump", ReadWord},
    {"powerup", ReadWord},  {"clock", ReadClock},  {"video", ReadVideo},     {"adfill", ReadAdFill},
    {"type", ReadType},
};

// Matches the whole verb, case included; an unknown or missing verb gives null, which Parse
// reports.
const VerbReader* FindVerb(const std::string& verb) {
    for (const VerbReader& entry : kVerbs) {
        if (verb == entry.verb) return &entry;
    }
    return nullptr;
}

}  // namespace

platform::Key ScenarioScript::KeyFromName(const std::string& name) {
    using platform::Key;
    static const std::pair<const char*, Key> names[] = {
        {"S", Key::S},
        {"A", Key::A},
        {"Q", Key::Q},
        {"Space", Key::Space},
        {"Escape", Key::Escape},
        {"F11", Key::F11},
        {"Enter", Key::Enter},
        {"Alt", Key::Alt},
        {"Left", Key::Left},
        {"Right", Key::Right},
        {"Up", Key::Up},
        {"Down", Key::Down},
        {"Backspace", Key::Backspace},
    };
    // Ties the table to the enum: a key added to Key without a name here stops the build.
    static_assert(std::size(names) == static_cast<std::size_t>(Key::Count));
    for (const auto& [text, key] : names) {
        if (name == text) return key;
    }
    return Key::Count;
}

// Sets error only on failure. Text without any command gives an empty script, not an error.
std::optional<ScenarioScript> ScenarioScript::Parse(const std::string& text, std::string& error) {
    ScenarioScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in an error is the line's place
        // in the text.
        ++number;
        const auto hash = line.find('#');
        // The cut comes before the command is read, so a '#' also ends the text of type: "at 1
        // type a#b" stores "a".
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        ScenarioCommand command;
        command.line = number;
        if (word != "at" || !(in >> command.at) || !std::isfinite(command.at) || command.at < 0) {
            return fail("expected 'at <seconds>'");
        }
        std::string verb;
        in >> verb;
        const VerbReader* reader = FindVerb(verb);
        if (!reader) return fail("unknown command '" + verb + "'");
        if (const std::string why = reader->read(in, verb, command); !why.empty()) return fail(why);
        std::string extra;
        // Each reader takes just its own arguments, so a word still here is a mistake: "at 1 tap
        // 10 20 30" fails with "unexpected '30'".
        if (in >> extra) return fail("unexpected '" + extra + "'");
        script.commands_.push_back(std::move(command));
    }
    // Lines may stand in any order: commands at 2, 1 and 1 come out as the two at 1 in file order,
    // then the one at 2. ScenarioRunner depends on this order, since it keeps a single index into
    // the list.
    std::stable_sort(script.commands_.begin(), script.commands_.end(),
                     [](const ScenarioCommand& a, const ScenarioCommand& b) { return a.at < b.at; });
    return script;
}

std::optional<ScenarioScript> ScenarioScript::Load(const std::string& path, std::string& error) {
    std::error_code ignored;
    // This overload reports through the error code instead of throwing. A path that cannot be
    // examined counts as no folder and goes on to the open below.
    if (std::filesystem::is_directory(path, ignored)) {
        error = "is a folder, not a script";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        return std::nullopt;
    }
    std::stringstream text;
    // An empty file inserts nothing, which sets only text's fail bit; str() is then empty and
    // parses to a script without commands.
    text << file.rdbuf();
    if (file.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    // A script is text: a NUL byte means some other file was named.
    if (text.str().find('\0') != std::string::npos) {
        error = "is not a text file";
        return std::nullopt;
    }
    return Parse(text.str(), error);
}

}  // namespace vellix
