/*
 * Turns script text into a list of timed commands, or into an error that names the bad line. Load
 * checks that the path is a readable text file and hands its contents to Parse, which goes line by
 * line: cut the comment, read the time, read the verb and its arguments, refuse leftovers. One bad
 * line rejects the whole script, and the commands are sorted by time before they are returned.
 */
#include "app/ScenarioScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vellix {
namespace {

bool ReadPixels(std::istringstream& in, platform::Vec2& pixels) {
    float x = 0, y = 0;
    if (!(in >> x >> y) || !std::isfinite(x) || !std::isfinite(y)) return false;
    pixels = {x, y};
    return true;
}

/// "+SECONDS": a whole number of seconds, at most ten years, after a plus sign.
bool ReadClockStep(const std::string& text, std::int64_t& seconds) {
    if (text.size() < 2 || text[0] != '+') return false;
    const char* end = text.data() + text.size();
    // Parsing must reach the end of the text: "+60" gives 60, while "+60s" and "+1.5" are refused.
    // from_chars takes a minus sign, so "+-5" gets this far and is refused by the lower bound.
    const auto [stop, error] = std::from_chars(text.data() + 1, end, seconds);
    return error == std::errc() && stop == end && seconds >= 0 && seconds <= 10LL * 366 * 24 * 3600;
}

}  // namespace

platform::Key ScenarioScript::KeyFromName(const std::string& name) {
    using platform::Key;
    static const std::pair<const char*, Key> names[] = {
        {"S", Key::S},         {"A", Key::A},     {"Q", Key::Q},         {"Space", Key::Space},
        {"Escape", Key::Escape}, {"F11", Key::F11}, {"Enter", Key::Enter}, {"Alt", Key::Alt},
        {"Left", Key::Left},   {"Right", Key::Right}, {"Up", Key::Up},   {"Down", Key::Down}, {"Backspace", Key::Backspace},
    };
    for (const auto& [text, key] : names) {
        if (name == text) return key;
    }
    // Key::Count stands for no key, and Parse turns it into an error. The match is case-sensitive,
    // so "space" ends here too.
    return Key::Count;
}

std::optional<ScenarioScript> ScenarioScript::Parse(const std::string& text, std::string& error) {
    ScenarioScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the file.
        ++number;
        const auto hash = line.find('#');
        // The cut is made before parsing, so a # also ends the text of a type command or a name.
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
        // Times that are negative, infinite or not a number are refused; the sort below needs
        // values that compare in a consistent order.
        if (word != "at" || !(in >> command.at) || !std::isfinite(command.at) || command.at < 0) {
            return fail("expected 'at <seconds>'");
        }
        // A line with a time alone leaves the verb empty and ends in the unknown command error.
        std::string verb;
        in >> verb;
        using Kind = ScenarioCommand::Kind;
        if (verb == "press" || verb == "move" || verb == "release" || verb == "tap") {
            command.kind = verb == "press" ? Kind::Press : verb == "move" ? Kind::Move : verb == "release" ? Kind::Release : Kind::Tap;
            if (!ReadPixels(in, command.pixels)) return fail("expected two pixel coordinates after '" + verb + "'");
        } else if (verb == "key") {
            std::string action, name;
            in >> action >> name;
            command.key = KeyFromName(name);
            if (command.key == platform::Key::Count) return fail("unknown key '" + name + "'");
            if (action == "down") command.kind = Kind::KeyDown;
            else if (action == "up") command.kind = Kind::KeyUp;
            else if (action == "press") command.kind = Kind::KeyPress;
            else return fail("expected 'key down|up|press <key>'");
        } else if (verb == "click") {
            command.kind = Kind::Click;
            if (!(in >> command.argument)) return fail("expected an object name after 'click'");
        } else if (verb == "start") {
            command.kind = Kind::StartGame;
        } else if (verb == "dump") {
            command.kind = Kind::Dump;
            if (!(in >> command.argument)) return fail("expected a file after 'dump'");
        } else if (verb == "powerup") {
            command.kind = Kind::Powerup;
            if (!(in >> command.argument)) return fail("expected a power-up kind after 'powerup'");
        } else if (verb == "clock") {
            command.kind = Kind::Clock;
            std::string amount;
            in >> amount;
            if (!ReadClockStep(amount, command.seconds)) return fail("expected 'clock +<whole seconds>'");
        } else if (verb == "video" || verb == "adfill") {
            const bool video = verb == "video";
            command.kind = video ? Kind::Video : Kind::AdFill;
            in >> command.argument;
            const std::string& a = command.argument;
            // A missing word leaves the argument empty, which fails this test too.
            if (video ? !(a == "finish" || a == "skip" || a == "fail") : !(a == "on" || a == "off")) {
                return fail(video ? "expected 'video finish|skip|fail'" : "expected 'adfill on|off'");
            }
        } else if (verb == "type") {
            // The rest of the line, after one space, is the text typed.
            command.kind = Kind::Type;
            // Takes everything left, inner spaces included, so the check for extra words below
            // finds nothing after a type command.
            std::getline(in, command.argument);
            if (!command.argument.empty() && command.argument.front() == ' ') command.argument.erase(0, 1);
            if (command.argument.empty()) return fail("expected a text after 'type'");
        } else {
            return fail("unknown command '" + verb + "'");
        }
        std::string extra;
        if (in >> extra) return fail("unexpected '" + extra + "'");
        script.commands_.push_back(std::move(command));
    }
    // Lines may be written in any time order. Of three at 2, 1 and 2 seconds the second runs
    // first, and the two at 2 keep their order in the file, which a press and its release at one
    // time rely on.
    std::stable_sort(script.commands_.begin(), script.commands_.end(),
                     [](const ScenarioCommand& a, const ScenarioCommand& b) { return a.at < b.at; });
    return script;
}

std::optional<ScenarioScript> ScenarioScript::Load(const std::string& path, std::string& error) {
    std::error_code ignored;
    // The error_code overload reports trouble without throwing; a path that cannot be examined
    // counts as no folder and is left to the open below.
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
    // An empty file inserts nothing, which sets the fail bit of text but not the bad bit of file,
    // so it passes and gives a script with no commands.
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
