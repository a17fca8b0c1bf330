#include "game/services/SocialSettings.h"

#include <optional>
#include <random>

#include "platform/prefs/Prefs.h"
#include "platform/services/BoardClient.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/UrlOpener.h"

namespace vellix {

using platform::SettingsFile;

namespace {

bool IsWebUrl(const std::string& url) { return platform::UrlOpener::IsWebUrl(url); }

/// Empty stands for "no page": its button is hidden.
bool IsWebUrlOrNone(const std::string& url) { return url.empty() || IsWebUrl(url); }

#ifndef VELLIX_HOMEPAGE
#define VELLIX_HOMEPAGE ""
#endif

/// A template is a web address with at most one place for the text.
bool IsShareTemplate(const std::string& text) { return text.empty() || IsWebUrl(text); }

// Empty is accepted because it stands for no board.
bool IsBoardUrl(const std::string& url) { return url.empty() || platform::BoardClient::ValidUrl(url); }

// The limit is in bytes, so accented letters in UTF-8 count more than once.
bool IsMessage(const std::string& text) { return !text.empty() && text.size() <= 500; }

constexpr const char* kDefaultNameKey = "DEFAULTPLAYERNAME";

bool IsDefaultName(const std::string& name) {
    return name.size() == 11 && name.rfind("Player-", 0) == 0 &&
           name.find_first_not_of("0123456789", 7) == std::string::npos;
}

// The code point that starts at at, moving at past it; nothing for bytes that are not UTF-8
// (overlong forms and surrogates included).
std::optional<char32_t> NextCodePoint(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xe  ? 3
                         : (lead >> 3) == 0x1e ? 4
                                               : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return std::nullopt;
    at += length;
    return code;
}

// Characters that take no room or show nothing: spaces, zero-width and joining characters,
// direction marks, fillers.
bool IsInvisible(char32_t code) {
    return code == 0x20 || code == 0xa0 || code == 0xad || code == 0x34f || code == 0x115f || code == 0x1160 ||
           code == 0x180e || (code >= 0x2000 && code <= 0x200f) || (code >= 0x2028 && code <= 0x202f) ||
           (code >= 0x205f && code <= 0x206f) || code == 0x3000 || code == 0x3164 || code == 0xfeff || code == 0xffa0 ||
           (code >= 0xfe00 && code <= 0xfe0f) || (code >= 0xe0000 && code <= 0xe0fff);
}

}  // namespace

// With 0 the popup's counting loop never waits, and only MayShowNow holds the prompt back.
int SocialSettings::RateIntervalSeconds() {
    return static_cast<int>(SettingsFile::Shared().Integer("rate.intervalSeconds", 1800, 0, 10'000'000));
}

int SocialSettings::RateMinimumRuns() {
    return static_cast<int>(SettingsFile::Shared().Integer("rate.minimumRuns", 5, 0, 1'000'000));
}

bool SocialSettings::RateSkipFirstLaunch() { return SettingsFile::Shared().Flag("rate.skipFirstLaunch", true); }

// 0 means no yearly limit: MayShowNow then skips the count of recent prompts.
int SocialSettings::RateMaximumPerYear() {
    return static_cast<int>(SettingsFile::Shared().Integer("rate.maxPerYear", 3, 0, 1000));
}

std::string SocialSettings::Homepage() {
    return SettingsFile::Shared().Text("homepage", VELLIX_HOMEPAGE, &IsWebUrlOrNone);
}

std::string SocialSettings::RateStoreUrl() {
    return SettingsFile::Shared().Text("rate.storeUrl", Homepage(), &IsWebUrlOrNone);
}

std::string SocialSettings::ShareMessage() {
    return SettingsFile::Shared().Text("share.message", "Can you beat my score in Vellix?", &IsMessage);
}

// Empty, the default, makes the share panel leave out its web button.
std::string SocialSettings::ShareWebUrlTemplate() {
    return SettingsFile::Shared().Text("share.webUrlTemplate", "", &IsShareTemplate);
}

std::string SocialSettings::LikePageUrl() {
    return SettingsFile::Shared().Text("like.pageUrl", Homepage(), &IsWebUrlOrNone);
}

std::string SocialSettings::PlayerName() {
    return SettingsFile::Shared().Text("player.name", DefaultPlayerName(), &IsPlayerName);
}

std::string SocialSettings::DefaultPlayerName() {
    // Never the login name: whatever the leaderboard shows may be published on a public board.
    platform::PrefsStore& store = platform::Prefs::Store();
    const std::string stored = store.GetString(kDefaultNameKey);
    if (IsDefaultName(stored)) return stored;
    // Drawn once a process, and not from the game's seeded generator, so seeded runs play and
    // dump the same.
    static const std::string drawn = [] {
        std::random_device entropy;
        return "Player-" + std::to_string(1000 + entropy() % 9000);
    }();
    try {
        store.SetString(kDefaultNameKey, drawn);
    } catch (const std::exception&) {
        // The store refuses writes this session and has logged why; the name still holds.
    }
    return drawn;
}

void SocialSettings::KeepDefaultNameFromSeed(std::uint64_t seed) {
    platform::PrefsStore& store = platform::Prefs::Store();
    if (IsDefaultName(store.GetString(kDefaultNameKey))) return;
    // A splitmix64 step spreads neighbouring seeds over the four digits.
    std::uint64_t mixed = seed + 0x9e3779b97f4a7c15ull;
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebull;
    mixed ^= mixed >> 31;
    try {
        store.SetString(kDefaultNameKey, "Player-" + std::to_string(1000 + mixed % 9000));
    } catch (const std::exception&) {
        // The store refuses writes this session and has logged why; a drawn name stands in.
    }
}

bool SocialSettings::IsPlayerName(const std::string& name) {
    // A name shown on one row: valid UTF-8, 1 to 32 characters, no control characters (C0, DEL
    // or C1), and at least one character that shows.
    std::size_t characters = 0;
    bool visible = false;
    for (std::size_t at = 0; at < name.size();) {
        const std::optional<char32_t> code = NextCodePoint(name, at);
        if (!code || ++characters > 32) return false;
        if (*code < 0x20 || (*code >= 0x7f && *code <= 0x9f)) return false;
        visible = visible || !IsInvisible(*code);
    }
    return visible;
}

std::string SocialSettings::BoardUrl() { return SettingsFile::Shared().Text("leaderboard.boardUrl", "", &IsBoardUrl); }

}  // namespace vellix
