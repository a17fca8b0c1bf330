/*
 * Feeds argument lists to ParseCommandLine and checks the exit code, the parsed options and the
 * printed text. SetUp fills a scratch folder for each test, At turns a name into a path inside it,
 * and Parse builds an argv, clears both streams and returns the result. A test must read out_ and
 * err_ before its next Parse, which wipes them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/ScratchFolder.h"

namespace vellix {
namespace {

namespace fs = std::filesystem;

/// A private folder holding a good script, a bad one and a binary file, removed afterwards.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(At("good.txt")) << "at 0.5 start\n";
        std::ofstream(At("bad.txt")) << "at 0.5 start\nat 1 jump\n";
        // The length is given because a NUL follows the first 10 characters: 10 + 1 for the NUL +
        // 1 for \x89 + 3 for PNG makes 15. Without it the string would end at the NUL and the file
        // would hold plain text only.
        std::ofstream(At("binary.bin"), std::ios::binary) << std::string("at 1 start\0\x89PNG", 15);
        // Nobody reads this pipe, so it cannot be opened for writing, whoever runs the test.
        ASSERT_EQ(mkfifo(At("pipe").c_str(), 0644), 0);
    }
    std::string At(const char* name) const { return (folder_ / name).string(); }

    /// Parses the arguments (after the program name); out and err get what would be printed.
    CommandLine Parse(const std::vector<std::string>& arguments) {
        std::vector<const char*> argv{"vellix"};
        // These pointers borrow from the caller's strings, which live until the statement that
        // calls Parse ends.
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        out_.str("");
        err_.str("");
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out_, err_);
    }

    // Declared before folder_, because members are initialised in order and folder_ takes its path
    // from this one.
    testkit::ScratchFolder scratch_{"cli"};
    const fs::path folder_ = scratch_.Path();
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(CommandLineTest, RefusesBadArgumentsWithOneLineAndTheUsageExitCode) {
    // Each message is a piece that the printed line must contain, not always the whole of it. Some
    // values sit just past a limit: 86400.5 is above 86400, and 18446744073709551616 is 2^64, one
    // more than an unsigned 64-bit seed can hold.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--seconds", "nan"}, "--seconds: 'nan' is not a number of game seconds above 0 and at most 86400 (one day)"},
        {{"--seconds", "inf"}, "'inf' is not a number of game seconds"},
        {{"--seconds", "1e30"}, "'1e30' is not a number of game seconds above 0 and at most 86400"},
        {{"--seconds", "86400.5"}, "'86400.5' is not a number"},
        {{"--seconds", "0"}, "'0' is not a number"},
        {{"--seconds", "-3"}, "'-3' is not a number"},
        {{"--seconds", "5s"}, "'5s' is not a number"},
        {{"--seconds"}, "--seconds"},
        {{"--seed", "-5"}, "--seed: '-5' is not a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "'18446744073709551616' is not a whole number"},
        {{"--seed", "1.5"}, "'1.5' is not a whole number"},
        {{"--seed", ""}, "'' is not a whole number"},
        {{"--data-dir", ""}, "--data-dir: needs a folder name"},
        {{"--script", At("missing.txt")},
         "--script: " + At("missing.txt") + " cannot be read (No such file or directory)"},
        {{"--script", folder_.string()}, "--script: " + folder_.string() + " is a folder, not a script"},
        {{"--script", At("binary.bin")}, "--script: " + At("binary.bin") + " is not a text file"},
        {{"--script", At("bad.txt")}, "--script: " + At("bad.txt") + " line 2: unknown command 'jump'"},
        {{"--screenshot", folder_.string()}, "--screenshot: " + folder_.string() + " is a folder, not a file"},
        {{"--screenshot", At("nowhere/shot.png")}, "--screenshot: folder " + At("nowhere") + " does not exist"},
        {{"--screenshot", At("good.txt/shot.png")}, "--screenshot: " + At("good.txt") + " is not a folder"},
        {{"--screenshot", ""}, "--screenshot: needs a file name"},
        {{"--screenshot", At("pipe")},
         "--screenshot: " + At("pipe") + " cannot be written (No such device or address)"},
        {{"--dump-state", At("nowhere/state.json")}, "--dump-state: folder " + At("nowhere") + " does not exist"},
        {{"--replay", ""}, "--replay: needs a file name"},
        {{"--replay", At("run.vxr"), "--bot"}, "--bot excludes --replay"},
        {{"--replay", At("run.vxr"), "--seed", "3"}, "--seed excludes --replay"},
        {{"--board-url", "ftp://board.example"}, "--board-url: 'ftp://board.example' is not a board URL"},
        {{"--board-url", "https://board.example/v1"}, "'https://board.example/v1' is not a board URL"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"stray"}, "stray"},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandLine line = Parse(arguments);
        const std::string printed = err_.str();
        // Ends the test when no exit was asked for, since the next line dereferences the optional.
        ASSERT_TRUE(line.exitNow) << arguments[0];
        EXPECT_EQ(*line.exitNow, kUsageExitCode) << printed;
        EXPECT_NE(printed.find(message), std::string::npos) << printed;
        // A backward search from position 0 can match only there, which makes this a prefix test.
        EXPECT_EQ(printed.rfind("vellix: ", 0), 0u) << printed;
        // The first newline must be the last character. Empty output would give npos on both
        // sides, so it is the message search above that catches silence.
        EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "not one line: " << printed;
    }
    EXPECT_FALSE(fs::exists(At("nowhere")));
    // The four entries are the ones SetUp made: good.txt, bad.txt, binary.bin and pipe. A new file
    // in SetUp changes this count.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 4) << "a probe left a file";
}

TEST_F(CommandLineTest, AcceptsArgumentsAtTheEndsOfTheirRanges) {
    // Output paths may name a file that exists (good.txt) or one that does not yet (shot.png), and
    // the data folder need not exist either.
    const CommandLine line = Parse({"--headless", "--first-run", "--seconds", "86400", "--seed", "18446744073709551615",
                                    "--script", At("good.txt"), "--screenshot", At("shot.png"), "--dump-state",
                                    At("good.txt"), "--data-dir", At("data")});
    ASSERT_FALSE(line.exitNow) << err_.str();
    EXPECT_TRUE(line.options.headless);
    EXPECT_TRUE(line.options.firstRun);
    EXPECT_EQ(line.options.seconds, 86400.0);
    EXPECT_EQ(line.options.seed, 18446744073709551615u);
    EXPECT_FALSE(fs::exists(At("shot.png"))) << "the check must not create the file";

    const CommandLine board = Parse({"--board-url", "https://board.example:8443"});
    ASSERT_FALSE(board.exitNow) << err_.str();
    EXPECT_EQ(board.options.boardUrl, "https://board.example:8443");

    const CommandLine small = Parse({"--seconds", "0.001", "--seed", "0"});
    ASSERT_FALSE(small.exitNow) << err_.str();
    EXPECT_EQ(small.options.seconds, 0.001);
    EXPECT_EQ(small.options.seed, 0u);
    // The --first-run given to the first Parse must not carry over into a later result.
    EXPECT_FALSE(small.options.firstRun);
}

TEST_F(CommandLineTest, PrintsVersionAndHelpAndStopsWithoutError) {
    CommandLine line = Parse({"--version"});
    // An empty optional is unequal to 0, so this also checks that an exit was asked for.
    EXPECT_EQ(line.exitNow, 0);
    EXPECT_EQ(out_.str(), "vellix " VELLIX_TEST_EXPECTED_VERSION "\n");

    line = Parse({"--help"});
    EXPECT_EQ(line.exitNow, 0);
    EXPECT_NE(out_.str().find("at most 86400 (one day)"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("--first-run"), std::string::npos);
    EXPECT_NE(out_.str().find("--version"), std::string::npos);
}

}  // namespace
}  // namespace vellix
