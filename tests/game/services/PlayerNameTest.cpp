#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/services/SocialSettings.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/UserProfile.h"

namespace vellix::testing {
namespace {

// Names are counted in characters, not bytes, and a name must show: no control characters,
// not only spaces and zero-width characters, and valid UTF-8.
TEST(PlayerNameTest, NamesAreCountedInCharactersAndMustShow) {
    std::string emoji;
    for (int i = 0; i < 32; ++i) emoji += "\xF0\x9F\x98\x80";  // 32 grinning faces, 128 bytes
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Ada", true},
        {emoji, true},
        {emoji + "\xF0\x9F\x98\x80", false},
        {std::string(32, 'x'), true},
        {std::string(33, 'x'), false},
        {"Zo\xC3\xAB", true},
        {"", false},
        {"   ", false},
        {"\xE2\x80\x8B\xE2\x80\x8B", false},               // only zero-width spaces
        {"\xEF\xBB\xBF\xE2\x81\xA0 \xE2\x80\x8D", false},  // BOM, word joiner, space, zero-width joiner
        {"A\xE2\x80\x8B", true},                           // one visible character is enough
        {"Ann\xC2\x85", false},                            // U+0085, a C1 control
        {"Ann\x7F", false},
        {"Ann\nBo", false},
        {"\xC3", false},          // cut short
        {"\xC0\xAF", false},      // overlong
        {"\xED\xA0\x80", false},  // a surrogate
    };
    for (const auto& test : cases) EXPECT_EQ(SocialSettings::IsPlayerName(test.name), test.valid) << test.name;
}

// Until the player types a name, the leaderboard uses a neutral one, never the login name, and
// the same one at every start.
TEST(PlayerNameTest, TheDefaultNameIsNeutralAndKept) {
    platform::Runtime runtime;
    const std::string name = SocialSettings::PlayerName();
    EXPECT_EQ(name.size(), 11u);
    EXPECT_EQ(name.rfind("Player-", 0), 0u);
    EXPECT_EQ(name.find_first_not_of("0123456789", 7), std::string::npos);
    EXPECT_NE(name, platform::UserProfile::LoginName());
    EXPECT_EQ(SocialSettings::PlayerName(), name);
    platform::Prefs::Store().SetString("DEFAULTPLAYERNAME", "Player-0042");
    EXPECT_EQ(SocialSettings::PlayerName(), "Player-0042") << "the stored one is used";
    platform::SettingsFile::Shared().Set("player.name", "Grace");
    EXPECT_EQ(SocialSettings::PlayerName(), "Grace");
}

// A seeded program names a fresh data folder from its seed: the same seed, the same name in
// every fresh folder and every process; a name already kept stays.
TEST(PlayerNameTest, ASeededProgramNamesAFreshFolderFromItsSeed) {
    const auto nameIn = [](std::uint64_t seed, const std::string& kept) {
        platform::Runtime runtime;
        if (!kept.empty()) platform::Prefs::Store().SetString("DEFAULTPLAYERNAME", kept);
        SocialSettings::KeepDefaultNameFromSeed(seed);
        return SocialSettings::PlayerName();
    };
    const std::string eleven = nameIn(11, "");
    EXPECT_TRUE(eleven.rfind("Player-", 0) == 0 && eleven.size() == 11u) << eleven;
    EXPECT_EQ(nameIn(11, ""), eleven);
    EXPECT_NE(nameIn(12, ""), eleven);
    EXPECT_EQ(nameIn(11, "Player-0042"), "Player-0042");
}

}  // namespace
}  // namespace vellix::testing
