/*
 * Feeds small scripts to ScenarioScript::Parse as strings and checks the commands or the error
 * text that come back; no engine is started and no command runs. Parse returns an optional-like
 * script and fills the caller's error string on a bad line, so each test checks the result before
 * reading commands from it. The exact error wording is compared, so rewording a message in the
 * parser means changing it here too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ScenarioScript.h"

namespace vellix {
namespace {

TEST(ScenarioScript, ParsesEveryCommandInTimeOrder) {
    std::string error;
    const auto script = ScenarioScript::Parse(R"(
# a comment line
at 2.5 click PlayButton
at 0 press 270 100   # trailing comment
at 0.5 move 300 100
at 1 release 300 100
at 1 tap 10 20
at 3 key press Space
at 3 key down S
at 4 start
at 9 dump out.json
)",
                                              error);
    ASSERT_TRUE(script) << error;
    const auto& commands = script->Commands();
    // Stops the test on a wrong count, because the checks below index up to commands[8].
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands[0].kind, ScenarioCommand::Kind::Press);
    EXPECT_EQ(commands[0].pixels, platform::Vec2(270, 100));
    // Release and tap both stand at second 1 and keep their written order. The click at 2.5, first
    // in the text, sorts behind them to index 4.
    EXPECT_EQ(commands[3].kind, ScenarioCommand::Kind::Tap);
    EXPECT_EQ(commands[4].kind, ScenarioCommand::Kind::Click);
    EXPECT_EQ(commands[4].argument, "PlayButton");
    EXPECT_EQ(commands[5].key, platform::Key::Space);
    EXPECT_EQ(commands[8].argument, "out.json");
}

TEST(ScenarioScript, RejectsBadLinesWithTheirNumber) {
    // The leading newline in the second row shows that blank lines count towards the reported
    // number. A negative time gets the same message as one that is not a number.
    const std::pair<const char*, const char*> cases[] = {
        {"at x tap 1 2", "line 1: expected 'at <seconds>'"},
        {"\nat 1 tap 1", "line 2: expected two pixel coordinates after 'tap'"},
        {"at 1 key press Tab", "line 1: unknown key 'Tab'"},
        {"at 1 jump", "line 1: unknown command 'jump'"},
        {"at 1 start now", "line 1: unexpected 'now'"},
        {"at -1 start", "line 1: expected 'at <seconds>'"},
        {"at 1 click", "line 1: expected an object name after 'click'"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(ScenarioScript::Parse(text, error)) << text;
        EXPECT_EQ(error, expected);
    }
}

}  // namespace
}  // namespace vellix

namespace vellix {
namespace {

// "clock +SECONDS" moves the wall clock by whole seconds; anything else is a bad line.
TEST(ScenarioClockTest, ReadsWholeSecondsAfterAPlus) {
    struct Row {
        const char* line;
        bool valid;
        std::int64_t seconds;
    };
    // Zero is a valid step, a fraction is refused rather than cut to 1, and the twenty-digit value
    // is refused because it exceeds what std::int64_t holds.
    const std::vector<Row> rows = {
        {"at 1 clock +3601", true, 3601},
        {"at 1 clock +0", true, 0},
        {"at 1 clock 3601", false, 0},
        {"at 1 clock -5", false, 0},
        {"at 1 clock +1.5", false, 0},
        {"at 1 clock +", false, 0},
        {"at 1 clock +99999999999999999999", false, 0},
    };
    for (const Row& row : rows) {
        std::string error;
        const auto script = ScenarioScript::Parse(row.line, error);
        EXPECT_EQ(script.has_value(), row.valid) << row.line;
        if (script && row.valid) {
            EXPECT_EQ(script->Commands().front().kind, ScenarioCommand::Kind::Clock);
            EXPECT_EQ(script->Commands().front().seconds, row.seconds);
        }
    }
}

}  // namespace
}  // namespace vellix

namespace vellix {
namespace {

// "type TEXT" types the rest of the line, spaces and all; an empty text is a bad line.
TEST(ScenarioTypeTest, TypesTheRestOfTheLine) {
    std::string error;
    // The two escaped bytes are one UTF-8 letter, which must come through unchanged; the newline
    // ends the text, so the key press stays a command of its own.
    const auto script = ScenarioScript::Parse("at 1 type Ada L\xc3\xb6ve\nat 2 key press Backspace", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->Commands()[0].kind, ScenarioCommand::Kind::Type);
    EXPECT_EQ(script->Commands()[0].argument, "Ada L\xc3\xb6ve");
    EXPECT_EQ(script->Commands()[1].key, platform::Key::Backspace);
    EXPECT_FALSE(ScenarioScript::Parse("at 1 type", error));
    EXPECT_EQ(error, "line 1: expected a text after 'type'");
}

}  // namespace
}  // namespace vellix
