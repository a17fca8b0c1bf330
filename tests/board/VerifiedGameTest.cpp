#include <fstream>
#include <string>

#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/BoardClient.h"
#include "platform/services/PostQueue.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/RecordedRuns.h"

namespace board::testing {
namespace {

/// A board that takes scores only with their replays, the game's players in folders of their
/// own, and the verify worker run as its operator runs it.
class VerifiedGame : public BoardFixture {
protected:
    void SetUp() override {
        BoardConfig config = ConfigFor(0);
        config.verification.required = true;
        config.limits.topCacheMs = 0;
        StartAll(config);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_->Port()); }

    /// A player's data folder whose settings name the board.
    std::filesystem::path PlayerFolder(const std::string& name) {
        const auto folder = directory_.Path() / name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "settings.json")
            << nlohmann::json{{"leaderboard.boardUrl", Url()}, {"player.name", name}}.dump();
        return folder;
    }

    /// Sends what waits in a player's outbox, as the game's client does at its next start.
    void SendOutbox(const std::filesystem::path& folder, const std::string& name,
                    const std::optional<RecordedRun>& run = std::nullopt) {
        platform::PostQueue queue;
        platform::BoardClientOptions options;
        options.url = Url();
        options.dataDirectory = folder;
        options.playerName = name;
        options.queue = &queue;
        options.firstRetry = std::chrono::milliseconds(50);
        platform::BoardClient client(options);
        if (run) client.Submit(run->score, run->replay.frameCount / 60.0, run->bytes);
        EXPECT_TRUE(Eventually([&] { return client.PendingSubmissions() == 0; })) << name;
    }

    /// Every line of the month's top list: name and score.
    std::map<std::string, long long> MonthTop() {
        std::map<std::string, long long> lines;
        const nlohmann::json top = Get("/v1/boards/classic/top?n=10").second;
        for (const auto& entry : top["entries"])
            lines[entry["name"].get<std::string>()] = entry["score"].get<long long>();
        return lines;
    }
};

// A run played to game over in the game, with the board set in its settings: the score and its
// replay go to the board, wait there, and reach the public list once the worker has played the
// replay to the same score.
TEST_F(VerifiedGame, ARunToGameOverGoesFromTheGameThroughAWorkerOntoThePublicList) {
    platform::LogCapture quiet;
    const auto folder = PlayerFolder("Idle");
    int score = -1;
    {
        platform::Runtime runtime;
        vellix::GameOptions options;
        options.headless = true;
        options.start = true;
        options.seed = 3;  // nobody at the bar: this seed's run ends at about 76 s
        options.dataDirectory = folder.string();
        vellix::GameApp app(options);
        score = app.RunHeadlessWithStore().score;
        ASSERT_TRUE(app.LastReplay() && app.LastReplay()->runOver);
        platform::Prefs::Use(nullptr);
    }
    ASSERT_GT(score, 0);
    SendOutbox(folder, "Idle");
    EXPECT_TRUE(MonthTop().empty()) << "held until a worker has played it";
    ASSERT_EQ(RunVerifierOnce(*redis_, directory_.Path() / "verify.log"), 0);
    EXPECT_EQ(MonthTop(), (std::map<std::string, long long>{{"Idle", score}}));
}

// The bot's run headless and a run in a window (the fixed step from real time): each replay
// verifies on the board with the score its run ended with.
TEST_F(VerifiedGame, ABotRunAndAWindowRunAreVerifiedWithTheirOwnScores) {
    platform::LogCapture quiet;
    const RecordedRun& headless = BotRun(11, 30);
    const RecordedRun& window = BotRun(12, 3, true);
    ASSERT_GT(window.replay.frameCount, 0u);
    SendOutbox(PlayerFolder("Bot"), "Bot", headless);
    SendOutbox(PlayerFolder("Window"), "Window", window);
    ASSERT_EQ(RunVerifierOnce(*redis_, directory_.Path() / "verify.log"), 0);
    EXPECT_EQ(MonthTop(), (std::map<std::string, long long>{{"Bot", headless.score}, {"Window", window.score}}));
}

}  // namespace
}  // namespace board::testing
