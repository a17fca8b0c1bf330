/*
 * Checks which folder DataDirectory::Resolve picks as its sources drop out one by one: an explicit
 * path, the owner's variable, XDG_DATA_HOME, HOME, and last the home folder in the account
 * database. Each check puts the three variables in a known state through a scoped guard, calls
 * Resolve while the guard lives, and compares paths. The environment belongs to the whole process,
 * so guards must not overlap across threads.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>

#include "platform/prefs/DataDirectory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The engine knows no application: each one names its own folder and variable.
const DataDirectory::Owner kOwner{"demo", "DEMO_DATA_DIR"};

// Sets the variables the data directory depends on for one case, and puts them back after.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::optional<std::string> dataDir, std::optional<std::string> xdgDataHome,
                      std::optional<std::string> home) {
        // Same order as kNames: the loops pair values, names and saved_ by index.
        const std::array<std::optional<std::string>, 3> values = {dataDir, xdgDataHome, home};
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            // Copied into a string before the change below, since setenv or unsetenv may
            // invalidate the pointer getenv returned. A variable that was unset leaves its slot
            // empty.
            if (const char* old = getenv(kNames[i])) saved_[i] = old;
            if (values[i]) {
                setenv(kNames[i], values[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    ~ScopedEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                // Unset before the guard, so it is removed again instead of being left with the
                // case's value.
                unsetenv(kNames[i]);
            }
        }
    }
    // A copy would restore the same variables a second time, perhaps over values set since.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static constexpr std::array<const char*, 3> kNames = {"DEMO_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::array<std::optional<std::string>, 3> saved_;
};

struct Case {
    const char* name;
    std::optional<fs::path> chosen;
    std::optional<std::string> dataDir, xdgDataHome, home;
    fs::path expected;
};

TEST(DataDirectoryTest, ResolvesFromTheFirstSourceThatIsSet) {
    // The first two sources are used as they stand, while the later ones get the owner's name
    // appended: /xdg becomes /xdg/demo.
    const Case cases[] = {
        {"the command line wins", fs::path("/cli/data"), "/env/data", "/xdg", "/home/ada", "/cli/data"},
        {"then the application's variable", std::nullopt, "/env/data", "/xdg", "/home/ada", "/env/data"},
        {"then XDG_DATA_HOME", std::nullopt, std::nullopt, "/xdg", "/home/ada", "/xdg/demo"},
        {"then the home folder", std::nullopt, std::nullopt, std::nullopt, "/home/ada", "/home/ada/.local/share/demo"},
        {"an empty override is no override", fs::path(), "/env/data", std::nullopt, "/home/ada", "/env/data"},
        {"empty variables count as unset", std::nullopt, "", "", "/home/ada", "/home/ada/.local/share/demo"},
        {"a relative XDG_DATA_HOME is ignored", std::nullopt, std::nullopt, "relative/xdg", "/home/ada",
         "/home/ada/.local/share/demo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed at the end of each pass, so the next case again saves the original values.
        ScopedEnvironment environment(c.dataDir, c.xdgDataHome, c.home);
        EXPECT_EQ(DataDirectory::Resolve(kOwner, c.chosen), c.expected);
    }
}

TEST(DataDirectoryTest, WithoutHomeUsesTheAccountsHomeFolder) {
    const passwd* account = getpwuid(getuid());
    if (account == nullptr || account->pw_dir == nullptr || *account->pw_dir == '\0')
        GTEST_SKIP() << "this account has no home folder";
    // Copied now because a later getpwuid call may overwrite the record that pw_dir points into.
    const fs::path accountHome = account->pw_dir;
    ScopedEnvironment environment(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(DataDirectory::Resolve(kOwner, std::nullopt), accountHome / ".local" / "share" / "demo");
}

}  // namespace
}  // namespace platform
