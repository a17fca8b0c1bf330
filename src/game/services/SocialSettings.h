#pragma once

#include <cstdint>
#include <string>

namespace vellix {

/// The settings of the rate prompt, the share, the like reward and the leaderboard, read from
/// the settings file with their defaults (see the README's settings table). Read when needed, so
/// that a test or a settings panel that changes the file is seen at the next use.
class SocialSettings {
public:
    /// `rate.intervalSeconds`: counted seconds between two prompts (0 to 10,000,000; 1800).
    static int RateIntervalSeconds();
    /// `rate.minimumRuns`: finished runs before the first prompt (0 to 1,000,000; 5).
    static int RateMinimumRuns();
    /// `rate.skipFirstLaunch`: no prompt in the first launch of the game (true).
    static bool RateSkipFirstLaunch();
    /// `rate.maxPerYear`: prompts in any 365 days, 0 for no limit (0 to 1000; 3).
    static int RateMaximumPerYear();
    /// `homepage`: the game's own page (the package's home page by default); what the rate and
    /// like buttons open unless they have pages of their own. Empty for none.
    static std::string Homepage();
    /// `rate.storeUrl`: the page the rate button and the prompt's "Rate" open (the home page by
    /// default); empty: no rate button and no prompt.
    static std::string RateStoreUrl();
    /// `share.message`: the text shared with the screenshot.
    static std::string ShareMessage();
    /// `share.webUrlTemplate`: a web share address with `{text}` where the encoded message goes;
    /// empty (the default) for no web share link.
    static std::string ShareWebUrlTemplate();
    /// `like.pageUrl`: the page the like button opens (the home page by default); empty: no like
    /// button.
    static std::string LikePageUrl();
    /// `player.name`: the name the leaderboard shows (1 to 32 characters; DefaultPlayerName()).
    static std::string PlayerName();
    /// The name used until the player types one: "Player-" and four digits, drawn once and kept
    /// in the preference store, never the computer's login name.
    static std::string DefaultPlayerName();
    /// For a seeded program: a data folder with no default name yet takes one made from the seed
    /// (not drawn from the game's generator), so seeded runs in fresh folders dump the same name.
    static void KeepDefaultNameFromSeed(std::uint64_t seed);
    /// Whether a name can be shown on a leaderboard row: valid UTF-8 of 1 to 32 characters, no
    /// control characters (C0, DEL, C1), not only invisible ones (spaces, zero-width characters).
    static bool IsPlayerName(const std::string& name);
    /// `leaderboard.boardUrl`: the online board, http(s)://host[:port]; empty (the default) for
    /// the local board only.
    static std::string BoardUrl();
};

}  // namespace vellix
