#include <cstdlib>
#include <fstream>

#include "board/BoardConfig.h"
#include "board/BoardStore.h"
#include "board/CorsPolicy.h"
#include "tests/board/BoardTestKit.h"

namespace board::testing {
namespace {

std::vector<std::pair<std::string, long long>> NamesAndScores(const nlohmann::json& entries) {
    std::vector<std::pair<std::string, long long>> lines;
    for (const auto& entry : entries) lines.emplace_back(entry["name"], entry["score"]);
    return lines;
}

using BoardService = BoardFixture;

TEST_F(BoardService, KeepsEachPlayersBestAndRanksThem) {
    const Player ann = Register("Ann");
    const Player bob = Register("Bob");
    const Player cat = Register("Cat");
    EXPECT_EQ(Submit(ann, 300, 600, "Ann").first, 200);
    EXPECT_EQ(Submit(bob, 500, 600, "Bob").first, 200);
    EXPECT_EQ(Submit(cat, 100, 600, "Cat").first, 200);
    const auto [status, lower] = Submit(ann, 200, 600, "Ann");  // worse than her best: the best stays
    EXPECT_EQ(status, 200);
    EXPECT_EQ(lower["best"], 300);
    EXPECT_EQ(lower["rank"], 2);

    const auto [topStatus, top] = Get("/v1/boards/classic/top?n=10");
    ASSERT_EQ(topStatus, 200);
    using Lines = std::vector<std::pair<std::string, long long>>;
    EXPECT_EQ(NamesAndScores(top["entries"]), (Lines{{"Bob", 500}, {"Ann", 300}, {"Cat", 100}}));
    EXPECT_EQ(NamesAndScores(Get("/v1/boards/classic/top?n=2").second["entries"]), (Lines{{"Bob", 500}, {"Ann", 300}}));

    const auto [rankStatus, rank] = Get("/v1/boards/classic/players/" + cat.id + "?around=1");
    ASSERT_EQ(rankStatus, 200);
    EXPECT_EQ(rank["rank"], 3);
    EXPECT_EQ(NamesAndScores(rank["neighbours"]), (Lines{{"Ann", 300}, {"Cat", 100}}));
    EXPECT_EQ(Get("/v1/boards/classic/players/" + std::string(32, 'a')).first, 404);
}

TEST_F(BoardService, EqualScoresShareARankAndTheNextRankSkips) {
    const Player a = Register("A");
    const Player b = Register("B");
    const Player c = Register("C");
    const Player d = Register("D");
    Submit(a, 900, 600, "A");
    Submit(b, 700, 600, "B");
    Submit(c, 700, 600, "C");
    Submit(d, 500, 600, "D");
    std::vector<long long> ranks;
    const nlohmann::json top = Get("/v1/boards/classic/top").second;
    for (const auto& entry : top["entries"]) ranks.push_back(entry["rank"]);
    EXPECT_EQ(ranks, (std::vector<long long>{1, 2, 2, 4}));
    // A window that starts inside the tie still ranks its first line by everyone better.
    const auto around = Get("/v1/boards/classic/players/" + d.id + "?around=1").second;
    EXPECT_EQ(around["neighbours"][0]["rank"], 2);
    EXPECT_EQ(around["rank"], 4);
}

TEST_F(BoardService, EachMonthIsASeasonBesideTheAllTimeBoard) {
    const Player ann = Register("Ann");
    BoardStore& store = server_->Store();
    using std::chrono::sys_days;
    const auto january = sys_days{std::chrono::year{2026} / 1 / 15};
    const auto february = sys_days{std::chrono::year{2026} / 2 / 3};
    store.Submit("classic", "january-run-000001", ann.id, "Ann", 800, january);
    store.Submit("classic", "february-run-00001", ann.id, "Ann", 300, february);
    EXPECT_EQ(Get("/v1/boards/classic/top?season=2026-01").second["entries"][0]["score"], 800);
    EXPECT_EQ(Get("/v1/boards/classic/top?season=2026-02").second["entries"][0]["score"], 300);
    EXPECT_EQ(Get("/v1/boards/classic/top?season=all").second["entries"][0]["score"], 800);
    EXPECT_TRUE(Get("/v1/boards/classic/top?season=2026-03").second["entries"].empty());
    EXPECT_EQ(Get("/v1/boards/classic/top?season=2026-13").first, 400);

    // A submission retried in a later month completes its first month, and counts nowhere twice.
    store.Submit("classic", "january-run-000001", ann.id, "Ann", 800, february);
    EXPECT_EQ(store.Accepted("classic", "2026-01"), 1);
    EXPECT_EQ(store.Accepted("classic", "2026-02"), 1);
    EXPECT_EQ(store.Accepted("classic", "all"), 2);

    // Through HTTP a score counts for the current month.
    const auto [status, reply] = Submit(ann, 100);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(reply["season"], BoardStore::SeasonOf(std::chrono::system_clock::now()));
    EXPECT_EQ(Get("/v1/boards/classic/top").second["entries"][0]["score"], 100);
}

TEST_F(BoardService, ASubmissionIdCountsOnce) {
    const Player ann = Register("Ann");
    const nlohmann::json body = Score(400, 600, "Ann", "the-same-run-0001");
    // Two deliveries of the same run (a retry after a lost reply): fresh nonces, one id.
    const auto first = Send(Signed(ann, "classic", body));
    const auto second = Send(Signed(ann, "classic", body));
    EXPECT_EQ(first.first, 200);
    EXPECT_EQ(first.second["duplicate"], false);
    EXPECT_EQ(second.first, 200);
    EXPECT_EQ(second.second["duplicate"], true);
    const std::string season = BoardStore::SeasonOf(std::chrono::system_clock::now());
    EXPECT_EQ(server_->Store().Accepted("classic", season), 1);
}

TEST_F(BoardService, RefusesWhatIsNotTrustworthy) {
    const Player ann = Register("Ann");
    const long long now = static_cast<long long>(std::time(nullptr));
    const SignedRequest replayed = Signed(ann, "classic", Score(10, 60));
    ASSERT_EQ(Send(replayed).first, 200);
    SignedRequest tampered = Signed(ann, "classic", Score(10, 60));
    tampered.body = Score(20, 60).dump();
    SignedRequest unsigned_ = Signed(ann, "classic", Score(10, 60));
    unsigned_.headers.erase(platform::BoardSignature::SignatureHeader);
    // Someone else's token signs for them, not for Ann.
    const Player bob = Register("Bob");
    const SignedRequest otherPlayer = Signed(ann, "classic", Score(10, 60), now, bob.token);

    struct Case {
        const char* what;
        SignedRequest request;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"a made-up token", Signed(ann, "classic", Score(10, 60), now, std::string(64, 'f')), 401, "bad_signature"},
        {"another player's token", otherPlayer, 401, "bad_signature"},
        {"a body changed after signing", tampered, 401, "bad_signature"},
        {"no signature", unsigned_, 401, "unauthenticated"},
        {"a replayed request", replayed, 409, "replayed"},
        {"a timestamp from an hour ago", Signed(ann, "classic", Score(10, 60), now - 3600), 401, "stale_timestamp"},
        {"an absurd score", Signed(ann, "classic", Score(1'000'000'000, 60)), 422, "implausible_score"},
        {"a score just over the bound", Signed(ann, "classic", Score(100 * 60 + 1000 + 1, 60)), 422, "implausible_score"},
        {"a negative score", Signed(ann, "classic", Score(-5, 60)), 422, "implausible_score"},
        {"a run longer than a day", Signed(ann, "classic", Score(10, 86401)), 422, "implausible_run"},
        {"an over-long name", Signed(ann, "classic", Score(10, 60, std::string(25, 'x'))), 422, "bad_name"},
        {"a name with markup", Signed(ann, "classic", Score(10, 60, "<b>Ann</b>")), 422, "bad_name"},
        {"an unknown board", Signed(ann, "nowhere", Score(10, 60)), 404, "unknown_board"},
        {"a body that is not JSON", SignedText(ann, "classic", "{not json"), 400, "bad_request"},
        {"a body without a score", Signed(ann, "classic", {{"submission", "abcdefghijklmnop"}, {"seconds", 5}, {"name", "Ann"}}),
         400, "bad_request"},
    };
    for (const Case& test : cases) {
        const auto [status, body] = Send(test.request);
        EXPECT_EQ(status, test.status) << test.what;
        EXPECT_EQ(body.value("error", ""), test.error) << test.what;
    }
    // A score right at the bound is fine.
    EXPECT_EQ(Send(Signed(ann, "classic", Score(100 * 60 + 1000, 60))).first, 200);

    SignedRequest oversized = Signed(ann, "classic", Score(10, 60, std::string(8000, 'x')));
    const auto [status, body] = Send(oversized);
    EXPECT_EQ(status, 413);
    EXPECT_EQ(body.value("error", ""), "http_413");

    const auto badName = http_->Post("/v1/players", R"({"name":"Robert'); DROP"})", "application/json");
    ASSERT_TRUE(badName);
    EXPECT_EQ(badName->status, 422);
}

// A service with small limits, so that a test reaches them in a few requests.
class LimitedBoardService : public BoardFixture {
protected:
    void SetUp() override {
        BoardConfig config = ConfigFor(0);
        config.limits.playerRequestsPerMinute = 3;
        config.limits.addressRequestsPerMinute = 12;
        StartAll(config);
    }
};

TEST_F(LimitedBoardService, CountsRequestsPerPlayerAndPerAddress) {
    const Player ann = Register("Ann");  // request 1 of the address
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Submit(ann, 10 + i).first, 200);
    const auto [status, body] = Submit(ann, 99);
    EXPECT_EQ(status, 429);
    EXPECT_EQ(body.value("error", ""), "rate_limited");
    const Player bob = Register("Bob");  // another player still gets through
    EXPECT_EQ(Submit(bob, 10).first, 200);
    // 7 requests so far; the address may make 12 a minute.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Get("/v1/boards/classic/top").first, 200);
    EXPECT_EQ(Get("/v1/boards/classic/top").first, 429);
}

TEST_F(BoardService, TheBoardSurvivesARedisRestart) {
    const Player ann = Register("Ann");
    ASSERT_EQ(Submit(ann, 700).first, 200);
    redis_->Stop();
    EXPECT_EQ(Get("/v1/boards/classic/top").first, 503);  // said plainly, not a hang or a crash
    std::string why;
    ASSERT_TRUE(redis_->Start(why)) << why;
    const auto [status, top] = Get("/v1/boards/classic/top");
    ASSERT_EQ(status, 200);
    EXPECT_EQ(top["entries"][0]["score"], 700);
    // A crash loses at most the last second of writes (appendfsync everysec); after it the
    // board and its players are still there.
    ASSERT_EQ(Submit(ann, 900).first, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    redis_->Kill();
    ASSERT_TRUE(redis_->Start(why)) << why;
    EXPECT_EQ(Get("/v1/boards/classic/top").second["entries"][0]["score"], 900);
    EXPECT_EQ(Submit(ann, 950).first, 200);
}

TEST(BoardServiceConfig, RefusesToStartWithoutAMasterKey) {
    ::unsetenv("VELLIX_BOARD_MASTER_KEY");
    BoardConfig config;
    try {
        config.RequireMasterKey();
        FAIL() << "started without a master key";
    } catch (const ConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("VELLIX_BOARD_MASTER_KEY"), std::string::npos);
    }
    config.masterKey = "short";
    EXPECT_THROW(config.RequireMasterKey(), ConfigError);

    TemporaryDirectory directory;
    const auto file = directory.Path() / "board.json";
    std::ofstream(file) << R"({"listen": {"port": "eighty"}})";
    try {
        BoardConfig::FromFile(file.string());
        FAIL() << "a port of the wrong type was taken";
    } catch (const ConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("port"), std::string::npos);
    }
    std::ofstream(file) << R"({"listen": {"port": 9000}, "limits": {"points_per_second": 5}, "master_key": ")" << MasterKey << R"("})";
    const BoardConfig read = BoardConfig::FromFile(file.string());
    EXPECT_EQ(read.port, 9000);
    EXPECT_EQ(read.limits.pointsPerSecond, 5);
    EXPECT_EQ(read.masterKey, MasterKey);
}

}  // namespace
}  // namespace board::testing

namespace board::testing {

class CorsBoardService : public BoardFixture {
protected:
    void SetUp() override {
        BoardConfig config = ConfigFor(0);
        config.allowedOrigins = {"https://play.example.org", "http://127.0.0.1:8000"};
        StartAll(config);
    }

    httplib::Result From(const std::string& method, const std::string& origin, const std::string& path) {
        httplib::Request request;
        request.method = method;
        request.path = path;
        request.headers.emplace("Origin", origin);
        if (method == "OPTIONS") request.headers.emplace("Access-Control-Request-Method", "POST");
        return http_->send(request);
    }
};

// A page of a configured origin may read the board's answers, its refusals too; a preflight of
// the signed score request is answered with the headers it may send; other origins get nothing.
TEST_F(CorsBoardService, AnswersConfiguredOriginsOnly) {
    const struct {
        std::string method, origin, path;
        int status;
        std::string allowOrigin;
    } cases[] = {
        {"GET", "https://play.example.org", "/v1/boards/classic/top", 200, "https://play.example.org"},
        {"GET", "http://127.0.0.1:8000", "/v1/boards/nope/top", 404, "http://127.0.0.1:8000"},
        {"OPTIONS", "https://play.example.org", "/v1/boards/classic/scores", 204, "https://play.example.org"},
        {"GET", "https://evil.example.org", "/v1/boards/classic/top", 200, ""},
        {"GET", "https://play.example.org.evil.example", "/v1/boards/classic/top", 200, ""},
        {"OPTIONS", "https://evil.example.org", "/v1/boards/classic/scores", 403, ""},
    };
    for (const auto& c : cases) {
        const auto result = From(c.method, c.origin, c.path);
        ASSERT_TRUE(result) << c.method << " " << c.origin;
        EXPECT_EQ(result->status, c.status) << c.method << " " << c.origin << " " << c.path;
        EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), c.allowOrigin) << c.origin;
    }
    const auto preflight = From("OPTIONS", "https://play.example.org", "/v1/boards/classic/scores");
    ASSERT_TRUE(preflight);
    const std::string headers = preflight->get_header_value("Access-Control-Allow-Headers");
    for (const char* header : {"Content-Type", "X-Vellix-Signature", "X-Vellix-Nonce", "X-Vellix-Timestamp", "X-Vellix-Player"}) {
        EXPECT_NE(headers.find(header), std::string::npos) << header;
    }
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
}

TEST(BoardServiceConfig, RefusesAnOriginThatIsNotOne) {
    for (const std::string origin : {"*", "https://play.example.org/", "ftp://x.org", "https://", "https://a b.org",
                                     "https://x.org:99999"}) {
        EXPECT_FALSE(CorsPolicy::ValidOrigin(origin)) << origin;
    }
    for (const std::string origin : {"https://play.example.org", "http://127.0.0.1:8000", "http://localhost"}) {
        EXPECT_TRUE(CorsPolicy::ValidOrigin(origin)) << origin;
    }
}

}  // namespace board::testing
