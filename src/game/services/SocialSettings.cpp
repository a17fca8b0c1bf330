#include "game/services/SocialSettings.h"

#include "platform/services/BoardClient.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/UrlOpener.h"
#include "platform/services/UserProfile.h"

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

bool IsBoardUrl(const std::string& url) { return url.empty() || platform::BoardClient::ValidUrl(url); }

bool IsMessage(const std::string& text) { return !text.empty() && text.size() <= 500; }

}  // namespace

int SocialSettings::RateIntervalSeconds() {
    return static_cast<int>(SettingsFile::Shared().Integer("rate.intervalSeconds", 1800, 0, 10'000'000));
}

int SocialSettings::RateMinimumRuns() {
    return static_cast<int>(SettingsFile::Shared().Integer("rate.minimumRuns", 5, 0, 1'000'000));
}

bool SocialSettings::RateSkipFirstLaunch() { return SettingsFile::Shared().Flag("rate.skipFirstLaunch", true); }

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

std::string SocialSettings::ShareWebUrlTemplate() {
    return SettingsFile::Shared().Text("share.webUrlTemplate", "", &IsShareTemplate);
}

std::string SocialSettings::LikePageUrl() {
    return SettingsFile::Shared().Text("like.pageUrl", Homepage(), &IsWebUrlOrNone);
}

std::string SocialSettings::PlayerName() {
    return SettingsFile::Shared().Text("player.name", platform::UserProfile::LoginName(), &IsPlayerName);
}

bool SocialSettings::IsPlayerName(const std::string& name) {
    // A name shown on one row: printable, no control characters, not too long.
    if (name.empty() || name.size() > 32) return false;
    for (const unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string SocialSettings::BoardUrl() { return SettingsFile::Shared().Text("leaderboard.boardUrl", "", &IsBoardUrl); }

}  // namespace vellix
