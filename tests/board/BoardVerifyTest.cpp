#include <signal.h>

#include <string>
#include <vector>

#include "board/ReplaySummary.h"
#include "board/VerificationStore.h"
#include "platform/replay/ReplayCodec.h"
#include "protocol/Base64.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/RecordedRuns.h"
#include "support/ReplayEdits.h"

namespace board::testing {
namespace {

using platform::Replay;

using testkit::WithPointerMoved;

nlohmann::json WithReplay(long long score, const std::string& bytes,
                          const std::string& submission = platform::BoardSignature::RandomHex(16)) {
    nlohmann::json body = Score(score, 86400, "Ann", submission);
    body["replay"] = platform::Base64::Encode(bytes);
    return body;
}

/// A signed request to the route that takes a score with its replay.
SignedRequest SignedReplay(const Player& player, const nlohmann::json& body) {
    return SignedPost(player, "/v1/boards/classic/replays", body.dump());
}

/// A board that takes scores only with their replays, and its vellix-verify workers.
class VerifiedBoard : public BoardFixture {
protected:
    void SetUp() override { StartAll(Config()); }

    static BoardConfig Config() {
        BoardConfig config = ConfigFor(0);
        config.verification.required = true;
        config.verification.refusalsAllowed = 2;
        config.limits.playerRequestsPerMinute = 1000;
        config.limits.addressRequestsPerMinute = 1'000'000;  // the tests poll the lists
        // The workers write beside the service: its lists are read afresh each time.
        config.limits.topCacheMs = 0;
        return config;
    }

    std::pair<int, nlohmann::json> SubmitReplay(const Player& player, long long score, const std::string& bytes) {
        return Send(SignedReplay(player, WithReplay(score, bytes)));
    }

    int VerifyOnce(const std::vector<std::string>& extra = {}) {
        return RunVerifierOnce(*redis_, directory_.Path() / "verify.log", extra);
    }

    std::string VerifyLog() const {
        std::ifstream in(directory_.Path() / "verify.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// Every public view of the board: this month's and the all-time top lists, a later page.
    std::vector<long long> PublicScores() {
        std::vector<long long> scores;
        for (const char* query : {"/top?n=10", "/top?n=10&season=all", "/top?n=10&start=1"}) {
            const auto [status, body] = Get(std::string("/v1/boards/classic") + query);
            EXPECT_EQ(status, 200) << query;
            for (const auto& entry : body["entries"]) scores.push_back(entry["score"].get<long long>());
        }
        return scores;
    }
};

// The forging script, as an attacker with the player's own token would write it, and its
// variants with a replay: none reaches a public list. What is cheap to check is refused at once;
// a replay whose inputs were edited or whose end record was raised waits for a worker, which
// refuses it and counts it against the player.
TEST_F(VerifiedBoard, ForgedScoresNeverReachThePublicList) {
    const RecordedRun& run = BotRun();
    ASSERT_GT(run.score, 0);
    Replay raised = run.replay;
    raised.finalScore = run.score + 1000;
    const std::string damaged = run.bytes.substr(0, run.bytes.size() / 2);

    const Player mallory = Register("Mallory");
    // A bare score, as before replays: the board takes none.
    EXPECT_EQ(Submit(mallory, 8'641'000, 86'400).second["error"], "replay_required");
    const struct {
        const char* name;
        long long score;
        std::string bytes;
        int status;
        const char* error;
    } atOnce[] = {
        {"a real replay under a raised score", run.score + 1, run.bytes, 422, "replay_mismatch"},
        {"the forged day-long score with a 20-second replay", 8'641'000, run.bytes, 422, "implausible_score"},
        {"a truncated replay", run.score, damaged, 422, "bad_replay"},
        {"no replay at all, only text", run.score, "not a replay", 422, "bad_replay"},
    };
    for (const auto& test : atOnce) {
        const auto [status, body] = SubmitReplay(mallory, test.score, test.bytes);
        EXPECT_EQ(status, test.status) << test.name;
        EXPECT_EQ(body["error"], test.error) << test.name;
    }
    // Well formed, and the end record agrees with the claim: only playing them shows the lie.
    EXPECT_EQ(SubmitReplay(mallory, raised.finalScore, platform::ReplayCodec::Encode(raised)).first, 202);
    const Replay edited = WithPointerMoved(run.replay, 300, 400, 60.0f);
    EXPECT_EQ(SubmitReplay(mallory, edited.finalScore, platform::ReplayCodec::Encode(edited)).first, 202);
    EXPECT_TRUE(PublicScores().empty()) << "a held score is on no list";

    ASSERT_EQ(VerifyOnce(), 0) << VerifyLog();
    EXPECT_TRUE(PublicScores().empty());
    EXPECT_EQ(server_->Verification().Refusals("classic", mallory.id), 2);
    EXPECT_NE(VerifyLog().find("refused player=" + mallory.id), std::string::npos) << VerifyLog();
    EXPECT_NE(VerifyLog().find("diverged"), std::string::npos) << VerifyLog();
    EXPECT_FALSE(server_->Verification().PendingBest("classic", mallory.id));
    // Past the refusals allowed, even a genuine run of this player is turned away.
    const auto [status, body] = SubmitReplay(mallory, run.score, run.bytes);
    EXPECT_EQ(status, 403);
    EXPECT_EQ(body["error"], "too_many_refusals");
}

// A genuine run waits, shown to its player as pending, and reaches every public list once a
// worker has played it to the same score; its replay is then served (only then).
TEST_F(VerifiedBoard, AGenuineRunIsPendingForItsPlayerThenVerifiedOntoEveryList) {
    const RecordedRun& run = BotRun();
    const Player ann = Register("Ann");
    const auto [status, body] = SubmitReplay(ann, run.score, run.bytes);
    ASSERT_EQ(status, 202) << body.dump();
    EXPECT_EQ(body["state"], "pending");
    const std::string own = "/v1/boards/classic/players/" + ann.id;
    EXPECT_EQ(Get(own).first, 404);
    EXPECT_EQ(Get(own).second["pending"], run.score);
    EXPECT_EQ(Get(own + "/replay").first, 404) << "an unverified replay is not served";
    EXPECT_TRUE(PublicScores().empty());

    ASSERT_EQ(VerifyOnce(), 0) << VerifyLog();
    EXPECT_EQ(PublicScores(), (std::vector<long long>{run.score, run.score})) << VerifyLog();
    const auto [rankStatus, rank] = Get(own + "?around=2");
    EXPECT_EQ(rankStatus, 200);
    EXPECT_EQ(rank["rank"], 1);
    EXPECT_EQ(rank["score"], run.score);
    EXPECT_TRUE(rank["pending"].is_null());
    for (const char* season : {"", "?season=all"}) {
        const auto [replayStatus, replay] = Get(own + "/replay" + season);
        ASSERT_EQ(replayStatus, 200) << season;
        EXPECT_EQ(platform::Base64::Decode(replay["replay"].get<std::string>()), run.bytes) << season;
    }
    EXPECT_EQ(server_->Verification().Refusals("classic", ann.id), 0);
    // The same submission again (a retry after a lost reply) changes nothing.
    const auto retry = SignedReplay(ann, WithReplay(run.score, run.bytes, "retry-of-one-submission"));
    EXPECT_EQ(Send(retry).second["duplicate"], false);
    const auto again = SignedReplay(ann, WithReplay(run.score, run.bytes, "retry-of-one-submission"));
    EXPECT_EQ(Send(again).second["duplicate"], true);
}

// A kept replay is served to anyone: sent again by another player as their own run, it is refused
// at once (not played, not counted), while its own player may send that run again.
TEST_F(VerifiedBoard, AServedReplayStaysItsPlayersRun) {
    const RecordedRun& run = BotRun();
    const Player ann = Register("Ann");
    ASSERT_EQ(SubmitReplay(ann, run.score, run.bytes).first, 202);
    ASSERT_EQ(VerifyOnce(), 0) << VerifyLog();
    const auto [status, served] = Get("/v1/boards/classic/players/" + ann.id + "/replay");
    ASSERT_EQ(status, 200);
    const std::string copy = *platform::Base64::Decode(served["replay"].get<std::string>());

    const Player bob = Register("Bob");
    const auto [bobStatus, bobBody] = SubmitReplay(bob, run.score, copy);
    EXPECT_EQ(bobStatus, 409) << bobBody.dump();
    EXPECT_EQ(bobBody["error"], "replay_taken");
    EXPECT_FALSE(server_->Verification().PendingBest("classic", bob.id));
    EXPECT_EQ(server_->Verification().Refusals("classic", bob.id), 0);
    // The served replay with its inputs edited is still a run of Ann's seed.
    const Replay edited = WithPointerMoved(run.replay, 300, 400, 60.0f);
    EXPECT_EQ(SubmitReplay(bob, edited.finalScore, platform::ReplayCodec::Encode(edited)).second["error"],
              "replay_taken");
    EXPECT_EQ(SubmitReplay(ann, run.score, copy).first, 202) << "the run is still Ann's to send";
    EXPECT_EQ(PublicScores(), (std::vector<long long>{run.score, run.score}));
}

// A worker killed mid-replay leaves its entry pending in the group: another worker claims it once
// it has been idle long enough, and nothing is lost.
TEST_F(VerifiedBoard, AnEntryAWorkerTookAndNeverFinishedIsClaimedByAnother) {
    const RecordedRun& run = BotRun();
    const Player ann = Register("Ann");
    ASSERT_EQ(SubmitReplay(ann, run.score, run.bytes).first, 202);
    VerificationStore& store = server_->Verification();
    store.EnsureGroup("classic");
    // The dead worker's read: the entry is delivered to it and never acknowledged.
    const RedisReply taken =
        redis_->Client().Command({"XREADGROUP", "GROUP", VerificationStore::kGroup, "dead-worker", "COUNT", "1",
                                  "STREAMS", VerificationStore::QueueKey("classic"), ">"});
    ASSERT_EQ(VerificationStore::EntriesOf(taken.items.at(0).items.at(1)).size(), 1u);
    ASSERT_EQ(VerifyOnce({"--claim-idle", "30"}), 0);
    EXPECT_TRUE(PublicScores().empty()) << "not idle long enough yet: the dead worker still holds it";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(VerifyOnce({"--claim-idle", "0.1"}), 0) << VerifyLog();
    EXPECT_EQ(PublicScores(), (std::vector<long long>{run.score, run.score})) << VerifyLog();
    const RedisReply left = redis_->Client().Command({"XLEN", VerificationStore::QueueKey("classic")});
    EXPECT_EQ(left.integer, 0) << "a finished entry leaves the queue";
}

// Workers as an operator runs them: two wait on the queue (each blocking on a connection of its
// own) and play submissions as they come; a worker asked to stop ends cleanly.
TEST_F(VerifiedBoard, RunningWorkersPlaySubmissionsAsTheyCome) {
    const RecordedRun& run = BotRun();
    const auto log = directory_.Path() / "verify.log";
    const pid_t first = StartVerifier(*redis_, log, {"--consumer", "first"});
    const pid_t second = StartVerifier(*redis_, log, {"--consumer", "second"});
    std::vector<Player> players;
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        players.push_back(Register(name));
        EXPECT_EQ(SubmitReplay(players.back(), run.score, run.bytes).first, 202);
    }
    const auto monthLines = [&] { return Get("/v1/boards/classic/top?n=10").second["entries"].size(); };
    EXPECT_TRUE(Eventually([&] { return monthLines() == players.size(); }, std::chrono::seconds(60))) << VerifyLog();
    for (const pid_t worker : {first, second}) {
        ::kill(worker, SIGTERM);
        EXPECT_EQ(ExitCodeOf(worker), 0);
    }
}

// A player banned (or gone) while their replay waited gets no line back from it, and the refusal
// is not counted against them.
TEST_F(VerifiedBoard, APlayerBannedWhileTheirReplayWaitedGetsNoLineBack) {
    const RecordedRun& run = BotRun();
    const Player ann = Register("Ann");
    ASSERT_EQ(SubmitReplay(ann, run.score, run.bytes).first, 202);
    server_->Store().Ban({"classic"}, ann.id);
    ASSERT_EQ(VerifyOnce(), 0);
    EXPECT_TRUE(PublicScores().empty());
    EXPECT_NE(VerifyLog().find("deleted or banned"), std::string::npos) << VerifyLog();
    EXPECT_EQ(server_->Verification().Refusals("classic", ann.id), 0);
}

// A replay that would take longer than its CPU time to play (a hostile one made to be slow) is
// stopped in its child process and refused; the worker goes on.
TEST_F(VerifiedBoard, AReplayThatOutlastsItsCpuTimeIsStoppedAndRefused) {
    const RecordedRun& run = BotRun();
    const Player ann = Register("Ann");
    ASSERT_EQ(SubmitReplay(ann, run.score, run.bytes).first, 202);
    ASSERT_EQ(VerifyOnce({"--cpu-seconds", "0.001", "--cpu-per-run-second", "0"}), 0);
    EXPECT_NE(VerifyLog().find("timed_out"), std::string::npos) << VerifyLog();
    EXPECT_TRUE(PublicScores().empty());
    EXPECT_EQ(server_->Verification().Refusals("classic", ann.id), 1);
}

// The route with a replay takes a larger body than the other routes, still capped.
TEST_F(VerifiedBoard, TheReplayRouteHasItsOwnBodyLimit) {
    const Player ann = Register("Ann");
    const std::string large(5000, 'x');
    const auto [bareStatus, bare] = Send(Signed(ann, "classic", Score(1, 10, large)));
    EXPECT_EQ(bareStatus, 413);
    EXPECT_EQ(SubmitReplay(ann, 1, large).second["error"], "bad_replay") << "5 KB is within the replay route's limit";
    EXPECT_EQ(SubmitReplay(ann, 1, std::string(300'000, 'x')).first, 413);
}

// The verification keys of the config file, the shipped example's defaults, a bad value named.
TEST(VerificationConfig, IsReadCheckedAndOnByDefault) {
    const BoardConfig example = BoardConfig::FromFile(
        (std::filesystem::path(VELLIX_SOURCE_DIR) / "scripts/board/vellix-board.example.json").string());
    EXPECT_TRUE(example.verification.required);
    EXPECT_TRUE(BoardConfig{}.verification.required);
    ScratchFolder directory;
    const auto file = directory.Path() / "board.json";
    std::ofstream(file) << R"({"verification": {"required": false, "refusals_allowed": 5, "replays_kept": 10,
                              "simulations": ["vellix 9 rules 9"], "max_replay_body_bytes": 100000}})";
    const BoardConfig read = BoardConfig::FromFile(file.string());
    EXPECT_FALSE(read.verification.required);
    EXPECT_EQ(read.verification.refusalsAllowed, 5);
    EXPECT_EQ(read.verification.replaysKept, 10);
    EXPECT_EQ(read.verification.simulations, std::vector<std::string>{"vellix 9 rules 9"});
    EXPECT_EQ(read.verification.maxReplayBodyBytes, 100000u);
    std::ofstream(file, std::ios::trunc) << R"({"verification": {"refusals_allowed": 0}})";
    try {
        BoardConfig::FromFile(file.string());
        FAIL() << "no refusal allowed was taken";
    } catch (const ConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("refusals_allowed"), std::string::npos);
    }
}

// What the board reads of a replay agrees with the game's own reader.
TEST(ReplaySummaryTest, ReadsWhatTheGameRecorded) {
    const RecordedRun& run = BotRun();
    std::string why;
    const auto summary = ReplaySummary::Read(run.bytes, 16u << 20, why);
    ASSERT_TRUE(summary) << why;
    EXPECT_EQ(summary->simulation, run.replay.simulationVersion);
    EXPECT_EQ(summary->seed, run.replay.seed);
    EXPECT_EQ(summary->frames, run.replay.frameCount);
    EXPECT_EQ(summary->checkpoints, run.replay.checkpoints.size());
    EXPECT_EQ(summary->finalScore, run.replay.finalScore);
    EXPECT_EQ(summary->runOver, run.replay.runOver);
    EXPECT_FALSE(ReplaySummary::Read(run.bytes, 64, why)) << "a payload past the bound is not unpacked";
    std::string flipped = run.bytes;
    flipped[flipped.size() - 3] ^= 0x5A;
    EXPECT_FALSE(ReplaySummary::Read(flipped, 16u << 20, why));
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;
}

// The cluster client routes the queue's commands by the keys Redis itself finds in them.
TEST_F(VerifiedBoard, StreamCommandsAreRoutedByTheirKeys) {
    const std::string queue = VerificationStore::QueueKey("classic");
    redis_->Client().Command({"XGROUP", "CREATE", queue, "g", "0", "MKSTREAM"});
    const std::vector<std::vector<std::string>> commands = {
        {"XADD", queue, "*", "a", "1"},
        {"XREADGROUP", "GROUP", "g", "c", "COUNT", "1", "BLOCK", "10", "STREAMS", queue, ">"},
        {"xreadgroup", "group", "g", "c", "streams", queue, "0"},
        {"XAUTOCLAIM", queue, "g", "c", "0", "0", "COUNT", "1"},
        {"XACK", queue, "g", "1-1"},
        {"XGROUP", "CREATE", queue, "h", "0"},
        {"XINFO", "STREAM", queue},
    };
    for (const auto& words : commands) {
        std::vector<std::string> ask{"COMMAND", "GETKEYS"};
        ask.insert(ask.end(), words.begin(), words.end());
        const RedisReply keys = redis_->Client().OnMaster(0, ask);
        ASSERT_FALSE(keys.items.empty()) << words[0];
        EXPECT_EQ(RedisCluster::KeyOf(words), keys.items[0].text) << words[0];
    }
}

}  // namespace
}  // namespace board::testing
