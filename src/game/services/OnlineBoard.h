#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/BoardClient.h"

namespace vellix {

/// The game's one client of the online board, for the whole process (scene reloads leave it
/// alone). It exists only while the setting `leaderboard.boardUrl` names a valid http or https
/// board; without one every call does nothing and the game keeps to its local board. The last
/// answers are kept for the state dump. Frame thread only.
class OnlineBoard {
public:
    /// The board the game's scores go to.
    static constexpr const char* kBoardName = "classic";
    /// Lines of the global top list the game asks for.
    static constexpr int kTopCount = 10;

    /// Builds the client from the settings, with its files in dataDirectory; base gives the
    /// queue, timeouts and retry pacing, and the URL when the caller has one (otherwise the
    /// settings file's; board, directory and name are filled in here).
    /// An earlier client is stopped first. Logs why when a URL is set but refused.
    static void Start(const std::filesystem::path& dataDirectory, platform::BoardClientOptions base = {});
    /// Stops the client (its waiting scores stay in the outbox) and forgets the last answers.
    static void Stop();
    /// Whether a board is configured (a client exists).
    static bool Configured() { return Client() != nullptr; }
    /// The client, or null when no board is configured.
    static platform::BoardClient* Client();

    /// Queues a finished run's score and its length in seconds, under the current `player.name`.
    static void Submit(long long score, double runSeconds);
    /// The client with the current `player.name` given to it, ready for a score to be put in
    /// its outbox; null when no board is configured.
    static platform::BoardClient* PrepareSubmission();
    /// Fetches the best kTopCount of this season; callback runs on the frame thread (never when no board is set).
    static void FetchTop(std::function<void(const platform::BoardTop&)> callback);
    /// Fetches this player's rank; callback runs on the frame thread (never when no board is set).
    static void FetchRank(std::function<void(const platform::BoardRank&)> callback);

    /// Fetches kTopCount lines of season ("" this month, "all" all time) from position start.
    static void FetchTopPage(const std::string& season, int start,
                             std::function<void(const platform::BoardTop&)> callback);
    /// Fetches this player's rank in season with around lines on each side.
    static void FetchRankIn(const std::string& season, int around,
                            std::function<void(const platform::BoardRank&)> callback);
    /// Downloads the verified replay of player's best in season ("" this month, "all"); callback
    /// runs on the frame thread (never when no board is set).
    static void FetchReplay(const std::string& player, const std::string& season,
                            std::function<void(const platform::BoardReplay&)> callback);
    /// Deletes this player's online data (see BoardClient::DeleteOnlineData); callback gets
    /// whether it was done (never called when no board is set).
    static void DeleteOnlineData(std::function<void(bool)> callback);

    /// The last top ten fetched, when any answer came.
    static const std::optional<platform::BoardTop>& LastTop();
    /// The last rank fetched, when any answer came.
    static const std::optional<platform::BoardRank>& LastRank();

private:
    /// Tells the client when `player.name` has changed since it was last given.
    static void FollowPlayerName();
};

}  // namespace vellix
