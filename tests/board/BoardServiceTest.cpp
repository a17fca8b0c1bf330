/*
 * Drives the score board service from outside and checks its answers. Most tests register players
 * over HTTP, send signed score requests and read the lists back as JSON; where HTTP cannot set a
 * date or show a counter they call the server's BoardStore directly, and operator commands run
 * in-process against the same Redis. The fixture holds the shared state (Redis, server, HTTP
 * client), and derived fixtures only change the configuration before calling StartAll. Order
 * matters inside a test, because ranks, request counts and used nonces build up from one request
 * to the next.
 */
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <mutex>
#include <string_view>
#include <vector>

#include "board/BoardAdmin.h"
#include "board/BoardConfig.h"
#include "board/BoardStore.h"
#include "board/CorsPolicy.h"
#include "tests/board/BoardTestKit.h"

namespace board::testing {
namespace {

// Keeps the order of the reply, so comparing the result also checks the ranking. Both keys must be
// present in an entry: the entries are const, and nlohmann's const operator[] cannot add a missing
// one.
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
    // This is the check that tells the kept 300 from the new 200: both lie between Bob's 500 and
    // Cat's 100, so the rank would be 2 either way.
    EXPECT_EQ(lower["best"], 300);
    EXPECT_EQ(lower["rank"], 2);

    const auto [topStatus, top] = Get("/v1/boards/classic/top?n=10");
    ASSERT_EQ(topStatus, 200);
    using Lines = std::vector<std::pair<std::string, long long>>;
    EXPECT_EQ(NamesAndScores(top["entries"]), (Lines{{"Bob", 500}, {"Ann", 300}, {"Cat", 100}}));
    EXPECT_EQ(NamesAndScores(Get("/v1/boards/classic/top?n=2").second["entries"]), (Lines{{"Bob", 500}, {"Ann", 300}}));

    // around=1 asks for one line on either side. Cat is last with 100, so the window has nobody
    // below her and holds just Ann and Cat.
    const auto [rankStatus, rank] = Get("/v1/boards/classic/players/" + cat.id + "?around=1");
    ASSERT_EQ(rankStatus, 200);
    EXPECT_EQ(rank["rank"], 3);
    EXPECT_EQ(NamesAndScores(rank["neighbours"]), (Lines{{"Ann", 300}, {"Cat", 100}}));
    // An id that no player was given is a 404, not an empty rank.
    EXPECT_EQ(Get("/v1/boards/classic/players/" + std::string(32, 'a')).first, 404);
}

// Uses standard competition ranking: a rank is one more than the number of strictly better scores,
// so 900, 700, 700, 500 give 1, 2, 2, 4.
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
    // The window holds one of the two 700s and then D. That 700 is the third line of the board,
    // yet only the 900 beats it, so its rank is 2; D has three better scores and gets 4.
    EXPECT_EQ(around["neighbours"][0]["rank"], 2);
    EXPECT_EQ(around["rank"], 4);
}

TEST_F(BoardService, EachMonthIsASeasonBesideTheAllTimeBoard) {
    const Player ann = Register("Ann");
    // The store is called directly because it takes the time of the run as its last argument,
    // which lets the test place scores in chosen months.
    BoardStore& store = server_->Store();
    using std::chrono::sys_days;
    const auto january = sys_days{std::chrono::year{2026} / 1 / 15};
    const auto february = sys_days{std::chrono::year{2026} / 2 / 3};
    // The second argument is the submission id, and the date alone picks the season: 15 January
    // 2026 counts in "2026-01" and, like the February run, in "all".
    store.Submit("classic", "january-run-000001", ann.id, "Ann", 800, january);
    store.Submit("classic", "february-run-00001", ann.id, "Ann", 300, february);
    EXPECT_EQ(Get("/v1/boards/classic/top?season=2026-01").second["entries"][0]["score"], 800);
    EXPECT_EQ(Get("/v1/boards/classic/top?season=2026-02").second["entries"][0]["score"], 300);
    // The all-time board keeps the best of both months, 800 over 300, while each month keeps its
    // own best.
    EXPECT_EQ(Get("/v1/boards/classic/top?season=all").second["entries"][0]["score"], 800);
    // A well-formed month without scores is an empty list, but a month that does not exist, such
    // as 13, is a bad request.
    EXPECT_TRUE(Get("/v1/boards/classic/top?season=2026-03").second["entries"].empty());
    EXPECT_EQ(Get("/v1/boards/classic/top?season=2026-13").first, 400);

    // A submission retried in a later month completes its first month, and counts nowhere twice.
    store.Submit("classic", "january-run-000001", ann.id, "Ann", 800, february);
    // The retry carries the January id with a February date. January stays at 1, February counts
    // only its own 300 run, and all time has the two distinct runs.
    EXPECT_EQ(store.Accepted("classic", "2026-01"), 1);
    EXPECT_EQ(store.Accepted("classic", "2026-02"), 1);
    EXPECT_EQ(store.Accepted("classic", "all"), 2);

    // Through HTTP a score counts for the current month.
    const auto [status, reply] = Submit(ann, 100);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(reply["season"], BoardStore::SeasonOf(std::chrono::system_clock::now()));
    // With no season in the query the list is the current month's, so the 100 shows although Ann's
    // all-time best is 800.
    EXPECT_EQ(Get("/v1/boards/classic/top").second["entries"][0]["score"], 100);
}

TEST_F(BoardService, ASubmissionIdCountsOnce) {
    const Player ann = Register("Ann");
    // One body is signed twice below. The submission id inside it stays the same, which is what
    // marks the second delivery as a duplicate and not as a replay.
    const nlohmann::json body = Score(400, 600, "Ann", "the-same-run-0001");
    // Two deliveries of the same run (a retry after a lost reply): fresh nonces, one id.
    const auto first = Send(Signed(ann, "classic", body));
    const auto second = Send(Signed(ann, "classic", body));
    EXPECT_EQ(first.first, 200);
    EXPECT_EQ(first.second["duplicate"], false);
    // A duplicate is answered with 200 like the first delivery, so a client that lost the reply
    // can retry without treating it as an error.
    EXPECT_EQ(second.first, 200);
    EXPECT_EQ(second.second["duplicate"], true);
    const std::string season = BoardStore::SeasonOf(std::chrono::system_clock::now());
    // The counter shows what the lists cannot: a repeated 400 would leave the best score unchanged
    // even if it had been counted twice.
    EXPECT_EQ(server_->Store().Accepted("classic", season), 1);

    // Ids are the clients' own choice: another player's run with the same id is a run of its own.
    const Player bob = Register("Bob");
    const auto bobs = Send(Signed(bob, "classic", Score(300, 600, "Bob", "the-same-run-0001")));
    ASSERT_EQ(bobs.first, 200);
    EXPECT_EQ(bobs.second["duplicate"], false);
    // Bob's 300 is ranked below Ann's 400, so his run was really stored and not taken for hers.
    EXPECT_EQ(bobs.second["rank"], 2);
    EXPECT_EQ(NamesAndScores(Get("/v1/boards/classic/top").second["entries"]),
              (std::vector<std::pair<std::string, long long>>{{"Ann", 400}, {"Bob", 300}}));
}

// Builds requests that differ from an acceptable one in a single respect and checks both status
// and error code, so a request refused for the wrong reason fails the test too.
TEST_F(BoardService, RefusesWhatIsNotTrustworthy) {
    const Player ann = Register("Ann");
    const long long now = static_cast<long long>(std::time(nullptr));
    // This request has to be accepted once here, which uses up its nonce. The table sends the very
    // same request again and expects 409.
    const SignedRequest replayed = Signed(ann, "classic", Score(10, 60));
    ASSERT_EQ(Send(replayed).first, 200);
    SignedRequest tampered = Signed(ann, "classic", Score(10, 60));
    // Only the body is swapped; the headers still carry the signature made over a score of 10.
    tampered.body = Score(20, 60).dump();
    SignedRequest unsigned_ = Signed(ann, "classic", Score(10, 60));
    unsigned_.headers.erase(platform::BoardSignature::SignatureHeader);
    // Someone else's token signs for them, not for Ann.
    const Player bob = Register("Bob");
    const SignedRequest otherPlayer = Signed(ann, "classic", Score(10, 60), now, bob.token);
    // The signature is left valid, so the content type is the one thing to object to.
    SignedRequest plainText = Signed(ann, "classic", Score(10, 60));
    plainText.contentType = "text/plain";

    struct Case {
        const char* what;
        SignedRequest request;
        int status;
        const char* error;
    };
    // The numbers sit just past their limits. With 100 points a second plus 1000, a 60-second run
    // may score 100 * 60 + 1000 = 7000, so 7001 is refused; a day has 86400 seconds, so 86401 is
    // too long. All requests are built before the first is sent and share the time read above,
    // except where a row shifts it.
    const Case cases[] = {
        {"a made-up token", Signed(ann, "classic", Score(10, 60), now, std::string(64, 'f')), 401, "bad_signature"},
        {"another player's token", otherPlayer, 401, "bad_signature"},
        {"a body changed after signing", tampered, 401, "bad_signature"},
        {"no signature", unsigned_, 401, "unauthenticated"},
        {"a replayed request", replayed, 409, "replayed"},
        {"a timestamp from an hour ago", Signed(ann, "classic", Score(10, 60), now - 3600), 401, "stale_timestamp"},
        {"an absurd score", Signed(ann, "classic", Score(1'000'000'000, 60)), 422, "implausible_score"},
        {"a score just over the bound", Signed(ann, "classic", Score(100 * 60 + 1000 + 1, 60)), 422,
         "implausible_score"},
        {"a negative score", Signed(ann, "classic", Score(-5, 60)), 422, "implausible_score"},
        {"a run longer than a day", Signed(ann, "classic", Score(10, 86401)), 422, "implausible_run"},
        {"an over-long name", Signed(ann, "classic", Score(10, 60, std::string(25, 'x'))), 422, "bad_name"},
        {"a name with markup", Signed(ann, "classic", Score(10, 60, "<b>Ann</b>")), 422, "bad_name"},
        {"an unknown board", Signed(ann, "nowhere", Score(10, 60)), 404, "unknown_board"},
        {"a body that is not JSON", SignedText(ann, "classic", "{not json"), 400, "bad_request"},
        {"JSON sent as text/plain", plainText, 415, "unsupported_media_type"},
        {"a body without a score",
         Signed(ann, "classic", {{"submission", "abcdefghijklmnop"}, {"seconds", 5}, {"name", "Ann"}}), 400,
         "bad_request"},
    };
    for (const Case& test : cases) {
        const auto [status, body] = Send(test.request);
        EXPECT_EQ(status, test.status) << test.what;
        // value() falls back to an empty string when the reply has no error field, so an
        // unexpected success shows up as a mismatch with the row's description and not as an
        // exception.
        EXPECT_EQ(body.value("error", ""), test.error) << test.what;
    }
    // A score right at the bound is fine.
    EXPECT_EQ(Send(Signed(ann, "classic", Score(100 * 60 + 1000, 60))).first, 200);

    // The name alone is 8000 characters and would also be a bad name. Expecting 413 and not 422
    // fixes the order: the size is judged before the content.
    SignedRequest oversized = Signed(ann, "classic", Score(10, 60, std::string(8000, 'x')));
    const auto [status, body] = Send(oversized);
    EXPECT_EQ(status, 413);
    EXPECT_EQ(body.value("error", ""), "body_too_large");

    // Registration applies a name rule as well; quotes, brackets and semicolons are refused with
    // the same 422 as in a score.
    const auto badName = http_->Post("/v1/players", R"({"name":"Robert'); DROP"})", "application/json");
    ASSERT_TRUE(badName);
    EXPECT_EQ(badName->status, 422);
    // The JSON here is valid, so the 415 can come only from the declared type, which is refused
    // with a charset parameter as well.
    const auto formPost = http_->Post("/v1/players", R"({"name":"Eve"})", "text/plain;charset=UTF-8");
    ASSERT_TRUE(formPost);
    EXPECT_EQ(formPost->status, 415);
}

TEST_F(BoardService, AStaleTimestampIsAnsweredWithTheBoardsTime) {
    const Player ann = Register("Ann");
    // Imitates a player whose clock runs an hour slow.
    const long long clientClock = static_cast<long long>(std::time(nullptr)) - 3600;
    const SignedRequest stale = Signed(ann, "classic", Score(10, 60), clientClock);
    // Posted by hand because the test needs the raw result with its headers, not just the status
    // and the parsed body.
    const auto result = http_->Post(stale.path.c_str(), stale.headers, stale.body, "application/json");
    const long long after = static_cast<long long>(std::time(nullptr));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 401);
    const auto body = nlohmann::json::parse(result->body);
    EXPECT_EQ(body["error"], "stale_timestamp");
    ASSERT_TRUE(body["server_time"].is_number_integer());
    const long long boardTime = body["server_time"];
    // Adding the hour back gives the clock as read before the request, and the other reading was
    // taken after the reply. The board's time has to lie between the two, so the check needs no
    // tolerance.
    EXPECT_GE(boardTime, clientClock + 3600);
    EXPECT_LE(boardTime, after);
    // The same number is given in the body and in the header, so a client may use either.
    EXPECT_EQ(result->get_header_value("X-Board-Time"), std::to_string(boardTime));
    // Signed again with the board's time, the same score goes through.
    EXPECT_EQ(Send(Signed(ann, "classic", Score(10, 60), boardTime)).first, 200);
}

// The admin command as an operator runs it, against this test's Redis (a node or the cluster).
int Admin(TestRedis& redis, std::vector<std::string> words, std::string& said) {
    // The connection flags go after the command's own words, so the tests write only the command
    // and the same call works for a single node and a cluster.
    for (const auto& flag : redis.Flags()) words.push_back(flag);
    std::ostringstream out;
    std::ostringstream err;
    const int code = BoardAdmin::Run(words, out, err);
    // Joins both streams so that a failed check can print what the command said, whichever stream
    // it used.
    said = out.str() + err.str();
    return code;
}

// Three operator commands and one player's delete act on the same three lines. The steps depend on
// each other: after the rename, the removal and the ban, only Bob's line, now under "Robert", may
// remain.
TEST_F(BoardService, AnOperatorRemovesBansAndRenamesAndAPlayerDeletesTheirOwn) {
    const Player ann = Register("Ann");
    const Player bob = Register("Bob");
    const Player cat = Register("Cat");
    ASSERT_EQ(Submit(ann, 900, 600, "Ann").first, 200);
    ASSERT_EQ(Submit(bob, 800, 600, "Bob").first, 200);
    ASSERT_EQ(Submit(cat, 700, 600, "Cat").first, 200);
    using Lines = std::vector<std::pair<std::string, long long>>;
    // Reads over HTTP, not from the store, so it also sees what the service still holds in memory.
    auto top = [&](const std::string& season) {
        return NamesAndScores(Get("/v1/boards/classic/top?season=" + season).second["entries"]);
    };
    ASSERT_EQ(top("all"), (Lines{{"Ann", 900}, {"Bob", 800}, {"Cat", 700}}));

    std::string said;
    EXPECT_EQ(Admin(*redis_, {"rename", "--player", bob.id, "--name", "Robert"}, said), 0) << said;
    EXPECT_EQ(Admin(*redis_, {"remove-score", "--player", cat.id}, said), 0) << said;
    EXPECT_NE(said.find("removed 2 line(s)"), std::string::npos) << said;  // this month and all time
    EXPECT_EQ(Admin(*redis_, {"ban", "--player", ann.id}, said), 0) << said;
    // The service answers top lists from memory for a second, so another process's change shows
    // within that.
    for (const std::string season : {std::string("all"), BoardStore::SeasonOf(std::chrono::system_clock::now())}) {
        // Polls until both the monthly and the all-time list show the change. A single read could
        // still get the remembered list; five seconds leaves ample room over the one second it may
        // live.
        EXPECT_TRUE(Eventually(
            [&] {
                return top(season) == Lines{{"Robert", 800}};
            },
            std::chrono::seconds(5)))
            << season;
    }
    const auto [bannedStatus, banned] = Submit(ann, 950);
    EXPECT_EQ(bannedStatus, 403);
    EXPECT_EQ(banned.value("error", ""), "banned");
    EXPECT_EQ(Submit(cat, 100, 600, "Cat").first, 200) << "a removed score does not bar the player";
    // Bad arguments end with exit code 2, so scripts can tell them from success, which is 0.
    EXPECT_EQ(Admin(*redis_, {"rename", "--player", "not-an-id", "--name", "X"}, said), 2);
    EXPECT_EQ(Admin(*redis_, {"rename", "--player", bob.id, "--name", "<script>"}, said), 2);

    // The player's own signed delete takes their lines and their record.
    SignedRequest erase = SignedText(bob, "classic", "");
    // The helper prepares a score request. Its path and headers are replaced here because the
    // signature covers the method and the path, and one made for posting a score would not fit a
    // DELETE.
    erase.path = "/v1/players/" + bob.id;
    const long long now = static_cast<long long>(std::time(nullptr));
    // Each signed request needs a nonce of its own; a repeated one is answered as a replay.
    const std::string nonce = platform::BoardSignature::RandomHex(16);
    // The time, nonce and path in the signed text must be the very values sent. The last argument,
    // the body, is empty because the DELETE carries none.
    erase.headers = {{platform::BoardSignature::PlayerHeader, bob.id},
                     {platform::BoardSignature::TimestampHeader, std::to_string(now)},
                     {platform::BoardSignature::NonceHeader, nonce},
                     {platform::BoardSignature::SignatureHeader,
                      platform::BoardSignature::Sign(
                          bob.token, platform::BoardSignature::SignedText("DELETE", erase.path, now, nonce, ""))}};
    const auto deleted = http_->Delete(erase.path.c_str(), erase.headers);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->status, 200) << deleted->body;
    // Ann is banned and Bob is deleted, which leaves the 100 that Cat submitted after her 700 was
    // removed.
    EXPECT_EQ(top("all"), (Lines{{"Cat", 100}}));  // the service's own change shows at once
    EXPECT_EQ(Submit(bob, 10).first, 403);         // unknown now: the client registers afresh
}

TEST_F(BoardService, BoardsOfTheEarlierLayoutAreMovedIn) {
    const Player ann = Register("Ann");
    const Player bob = Register("Bob");
    ASSERT_EQ(Submit(ann, 500, 600, "Ann").first, 200);  // this version's own line stays if better
    RedisClient& redis = redis_->Client();
    // Writes two seasons by hand with three keys each: a sorted set of scores, a hash of names and
    // a counter. That makes the 6 keys the command must report.
    for (const std::string season : {std::string("2026-11"), std::string("all")}) {
        const std::string old = "board:{classic:" + season + "}";
        // The earlier layout holds scores negated, so that Redis's ascending order puts the best
        // first: -900 for Bob comes before -300 for Ann. The move has to yield 900 and 300 again.
        redis.Command({"ZADD", old + ":scores", "-300", ann.id, "-900", bob.id});
        redis.Command({"HSET", old + ":names", ann.id, "Ann", bob.id, "Bob"});
        redis.Command({"SET", old + ":accepted", "2"});
    }
    std::string said;
    ASSERT_EQ(Admin(*redis_, {"migrate-layout"}, said), 0) << said;
    EXPECT_NE(said.find("moved 6 key(s)"), std::string::npos) << said;
    using Lines = std::vector<std::pair<std::string, long long>>;
    // For all time the two layouts are merged by best score: Ann's own 500 beats the moved 300,
    // and Bob's 900 comes in as new.
    EXPECT_TRUE(Eventually(
        [&] {
            return NamesAndScores(Get("/v1/boards/classic/top?season=all").second["entries"]) ==
                   Lines{{"Bob", 900}, {"Ann", 500}};
        },
        std::chrono::seconds(5)));
    // No score was submitted for this month through the service, so it shows the moved lines alone
    // and Ann has 300 here.
    EXPECT_EQ(NamesAndScores(Get("/v1/boards/classic/top?season=2026-11").second["entries"]),
              (Lines{{"Bob", 900}, {"Ann", 300}}));
    // Counters are added, not replaced: one run accepted by the service plus two moved in.
    EXPECT_EQ(server_->Store().Accepted("classic", "all"), 3);
    // The old key must be gone. This is also why a second run finds nothing to move and cannot add
    // the counters again.
    EXPECT_EQ(redis.Command({"EXISTS", "board:{classic:all}:scores"}).integer, 0);
    ASSERT_EQ(Admin(*redis_, {"migrate-layout"}, said), 0) << said;
    EXPECT_NE(said.find("moved 0 key(s)"), std::string::npos) << said;
}

TEST_F(BoardService, PagesGoPastTheTopTen) {
    std::vector<Player> players;
    for (int i = 0; i < 13; ++i) {
        players.push_back(Register("P" + std::to_string(i)));
        // The scores fall by 10 from 1000, so player i stands at rank i + 1 and P12 ends at 880.
        ASSERT_EQ(Submit(players.back(), 1000 - 10 * i, 600, "P" + std::to_string(i)).first, 200);
    }
    // start is a zero-based offset: 10 skips P0 to P9, and the page begins with P10 at 1000 - 10 *
    // 10 = 900.
    const auto [status, page] = Get("/v1/boards/classic/top?n=10&start=10");
    ASSERT_EQ(status, 200);
    using Lines = std::vector<std::pair<std::string, long long>>;
    EXPECT_EQ(NamesAndScores(page["entries"]), (Lines{{"P10", 900}, {"P11", 890}, {"P12", 880}}));
    // The rank is the place on the whole board, not the place on the page.
    EXPECT_EQ(page["entries"][0]["rank"], 11);
    // Starting past the 13 lines is simply an empty page, while a negative start is a bad request.
    EXPECT_TRUE(Get("/v1/boards/classic/top?start=20").second["entries"].empty());
    EXPECT_EQ(Get("/v1/boards/classic/top?start=-1").first, 400);
}

TEST(BoardSeasons, AMonthsBoardExpiresTheConfiguredMonthsAfterItEnds) {
    using std::chrono::sys_days;
    // Counts seconds from the Unix epoch to midnight UTC of the day, the unit MonthExpiry returns.
    auto unix = [](sys_days day) {
        return std::chrono::duration_cast<std::chrono::seconds>(day.time_since_epoch()).count();
    };
    struct Case {
        const char* season;
        int kept;
        sys_days expires;
    };
    // A month ends when the next one begins, and the kept months are added to that. "2026-12" with
    // 0 gives 1 January 2027, with 13 it gives 1 February 2028; "2026-01" ends on 1 February 2026,
    // and 11 more months carry into the next year. 1200 months are exactly a hundred years.
    const Case cases[] = {
        {"2026-12", 0, sys_days{std::chrono::year{2027} / 1 / 1}},
        {"2026-12", 13, sys_days{std::chrono::year{2028} / 2 / 1}},
        {"2026-01", 11, sys_days{std::chrono::year{2027} / 1 / 1}},
        {"2026-06", 1200, sys_days{std::chrono::year{2126} / 7 / 1}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(BoardStore::MonthExpiry(test.season, test.kept), unix(test.expires))
            << test.season << " +" << test.kept;
    }
}

TEST_F(BoardService, AMonthsKeysCarryTheirExpiryAndTheAllTimeBoardNone) {
    const Player ann = Register("Ann");
    ASSERT_EQ(Submit(ann, 300).first, 200);
    const std::string season = BoardStore::SeasonOf(std::chrono::system_clock::now());
    RedisClient& redis = redis_->Client();
    // Uses the default monthsKept, so this holds only while the fixture's server runs with that
    // default.
    const long long expected = BoardStore::MonthExpiry(season, StoreOptions{}.monthsKept);
    for (const char* part : {":scores", ":names", ":accepted"}) {
        // EXPIRETIME gives the absolute second, which can be compared exactly; a remaining time
        // would depend on when it is read.
        EXPECT_EQ(redis.Command({"EXPIRETIME", BoardStore::BoardKey("classic", season) + part}).integer, expected)
            << part;
        // For TTL, -1 means that the key exists and has no expiry, while a missing key gives -2.
        // The check therefore also proves that the three all-time keys were written.
        EXPECT_EQ(redis.Command({"TTL", BoardStore::BoardKey("classic", "all") + part}).integer, -1) << part;
    }
}

// A service with small limits, so that a test reaches them in a few requests.
class LimitedBoardService : public BoardFixture {
protected:
    // The limits must be set before StartAll, which starts the service with this configuration.
    // The address limit is well above the player limit, so a test can reach the player's alone
    // first.
    void SetUp() override {
        BoardConfig config = ConfigFor(0);
        config.limits.playerRequestsPerMinute = 3;
        config.limits.addressRequestsPerMinute = 12;
        StartAll(config);
    }
};

TEST_F(LimitedBoardService, CountsRequestsPerPlayerAndPerAddress) {
    const Player ann = Register("Ann");  // request 1 of the address
    // Uses up all three requests Ann has in a minute; the next one is refused although the address
    // has made only five.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Submit(ann, 10 + i).first, 200);
    const auto [status, body] = Submit(ann, 99);
    EXPECT_EQ(status, 429);
    EXPECT_EQ(body.value("error", ""), "rate_limited");
    const Player bob = Register("Bob");  // another player still gets through
    EXPECT_EQ(Submit(bob, 10).first, 200);
    // 7 requests so far; the address may make 12 a minute.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Get("/v1/boards/classic/top").first, 200);
    // The refused request counted for the address too: Ann's registration, her three scores and
    // the refusal make 5, Bob's two make 7, and five reads make 12. This one is the thirteenth.
    EXPECT_EQ(Get("/v1/boards/classic/top").first, 429);
}

// Submissions and reads count their address inside their own scripts, in the counter every
// other request counts in; one refused before its script, or answered from memory, counts too.
TEST_F(LimitedBoardService, ASubmissionOverTheAddressLimitIsRefusedAndChangesNothing) {
    const Player ann = Register("Ann");  // request 1 of the address
    // Makes a request under Ann's id that is answered with 401 as long as the address has requests
    // left.
    const auto forged = [&](long long score) {
        return Signed(ann, "classic", Score(score, 600), std::time(nullptr), std::string(64, '0'));
    };
    ASSERT_EQ(Submit(ann, 50).first, 200);
    EXPECT_EQ(Send(forged(70)).first, 401);
    const std::string rank = "/v1/boards/classic/players/" + ann.id;
    ASSERT_EQ(Get(rank).first, 200);
    // The address stands at 4 here: registration, score, forged score and rank. Eight reads bring
    // it to exactly 12, and they count even when the list comes from memory.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(Get("/v1/boards/classic/top").first, 200);  // 5 to 12
    // This is at most Ann's third signed request, within her own limit of 3 even if the forged one
    // counts, so the refusal has to come from the address limit.
    const auto [status, body] = Submit(ann, 60);
    EXPECT_EQ(status, 429);
    EXPECT_EQ(body.value("error", ""), "rate_limited");
    // The same kind of request got 401 earlier. Past the limit it gets 429 instead.
    EXPECT_EQ(Send(forged(80)).first, 429);
    EXPECT_EQ(Get(rank).first, 429);
    // Asks for a page that was not read before, so the limit is checked apart from the list used
    // to fill the counter.
    EXPECT_EQ(Get("/v1/boards/classic/top?start=1").first, 429);
    const std::string season = BoardStore::SeasonOf(std::chrono::system_clock::now());
    EXPECT_EQ(server_->Store().Accepted("classic", season), 1);
    // Reads the store directly, since any further HTTP request would be refused as well. One line
    // with 50 shows that neither the refused 60 nor the forged scores changed anything.
    const auto top = server_->Store().Page("classic", season, 0, 10);
    ASSERT_EQ(top.size(), 1U);
    EXPECT_EQ(top[0].score, 50);
}

TEST_F(BoardService, TheBoardSurvivesARedisRestart) {
    if (redis_->Single() == nullptr) GTEST_SKIP() << "a cluster's node failure is the failover test's";
    RedisProcess& redis = *redis_->Single();
    const Player ann = Register("Ann");
    ASSERT_EQ(Submit(ann, 700).first, 200);
    redis.Stop();
    EXPECT_EQ(Get("/v1/boards/classic/top").first, 503);  // said plainly, not a hang or a crash
    std::string why;
    ASSERT_TRUE(redis.Start(why)) << why;
    // The service was never restarted, so this also shows that it connects again by itself once
    // Redis is back.
    const auto [status, top] = Get("/v1/boards/classic/top");
    ASSERT_EQ(status, 200);
    EXPECT_EQ(top["entries"][0]["score"], 700);
    // A crash loses at most the last second of writes (appendfsync everysec); after it the
    // board and its players are still there.
    ASSERT_EQ(Submit(ann, 900).first, 200);
    // Waits longer than the one second between syncs, so that the 900 is on disk before the
    // process is killed without a chance to save.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    redis.Kill();
    ASSERT_TRUE(redis.Start(why)) << why;
    EXPECT_EQ(Get("/v1/boards/classic/top").second["entries"][0]["score"], 900);
    // Accepting a new score shows that Ann's player record came back as well; an unknown player
    // would get 403.
    EXPECT_EQ(Submit(ann, 950).first, 200);
}

// Redis as the shipped config runs it (only its data directory moved into the test's), so that
// what the README says of a full memory is checked against that file.
class BoardOnShippedRedis : public BoardFixture {
protected:
    void SetUp() override {
        std::ifstream shipped(std::filesystem::path(VELLIX_SOURCE_DIR) / "scripts/board/redis-board.conf");
        ASSERT_TRUE(shipped);
        // The copy goes into the test's own folder, so the shipped file stays untouched.
        const auto copy = directory_.Path() / "redis-board.conf";
        std::ofstream out(copy);
        for (std::string line; std::getline(shipped, line);) {
            // rfind with position 0 tests for a prefix. Only lines beginning with "dir " are left
            // out; everything else, the memory settings included, is passed on unchanged.
            if (line.rfind("dir ", 0) != 0) out << line << "\n";
        }
        // Closing flushes the copy, and it has to happen before StartAll hands the file to Redis.
        out.close();
        StartAll(ConfigFor(0), copy);
    }
};

// Reads one number from the lines of INFO, for example 2048 from "used_memory:2048"; stoll stops
// at the line end. The colon in the search keeps used_memory from matching used_memory_human.
// Gives -1 when the field is absent.
long long InfoField(RedisConnection& redis, const std::string& field) {
    const std::string info = redis.Command({"INFO", "memory"}).text;
    const std::size_t at = info.find(field + ":");
    return at == std::string::npos ? -1 : std::stoll(info.substr(at + field.size() + 1));
}

TEST_F(BoardOnShippedRedis, AFullRedisRefusesWritesWithoutEvictingAndReadsStillAnswer) {
    if (OnCluster) GTEST_SKIP() << "the shipped file configures a single node";
    // A connection of the test's own, so that filling the memory does not pass through the
    // service.
    RedisConnection redis("127.0.0.1", redis_->Port(), std::chrono::seconds(2));
    // CONFIG GET answers with the name and then the value, hence item 1. A maxmemory of 0 means no
    // bound at all in Redis.
    EXPECT_GT(std::stoll(redis.Command({"CONFIG", "GET", "maxmemory"}).items.at(1).text), 0)
        << "no memory bound shipped";
    EXPECT_EQ(redis.Command({"CONFIG", "GET", "maxmemory-policy"}).items.at(1).text, "noeviction");

    const Player ann = Register("Ann");
    ASSERT_EQ(Submit(ann, 700).first, 200);
    // A small bound filled for real.
    const long long used = InfoField(redis, "used_memory");
    // Sets the bound 1 MiB above the present use, so that roughly a thousand values of 1 KB or
    // fewer fill it and not the whole shipped amount.
    redis.Command({"CONFIG", "SET", "maxmemory", std::to_string(used + 1024 * 1024)});
    const std::string value(1024, 'v');
    int written = 0;
    bool refused = false;
    // The count stops the loop if Redis never refuses; the check after the loop then fails with
    // the amount written.
    while (!refused && written < 100000) {
        try {
            redis.Command({"SET", "fill:" + std::to_string(written), value});
            ++written;
        } catch (const RedisRefusal& refusal) {
            // Only an out-of-memory refusal is the expected end. Any other refusal fails the test
            // at once with its text.
            refused = std::string(refusal.what()).find("OOM") != std::string::npos;
            ASSERT_TRUE(refused) << refusal.what();
        }
    }
    ASSERT_TRUE(refused) << "Redis took " << written << " KB past its bound";
    // The first key written would be an obvious one to evict, so finding it after the refusal
    // supports the noeviction setting.
    EXPECT_FALSE(redis.Command({"GET", "fill:0"}).IsNil()) << "a key was evicted";

    EXPECT_EQ(Get("/v1/health").first, 200);
    const auto [topStatus, top] = Get("/v1/boards/classic/top");
    EXPECT_EQ(topStatus, 200);
    EXPECT_EQ(top["entries"][0]["score"], 700);
    EXPECT_EQ(Get("/v1/boards/classic/players/" + ann.id).first, 200);
    // 800 beats the stored 700, so accepting it would need a write. The failure is reported as
    // missing storage, not as a fault of the request.
    const auto [submitStatus, submitted] = Submit(ann, 800);
    EXPECT_EQ(submitStatus, 503);
    EXPECT_EQ(submitted.value("error", ""), "storage_unavailable");
    const auto registered = http_->Post("/v1/players", nlohmann::json{{"name", "Bob"}}.dump(), "application/json");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->status, 503);
}

// Forwards connections to Redis and loses Redis's reply to the first command that takes a
// nonce, as a slow Redis does when the service stops waiting for the reply before it comes.
class ReplyLosingProxy {
public:
    // Binds to port 0 on the loopback address, so the system picks a free port, and getsockname
    // reads back which one. The accepting thread starts last, when the port and the listening
    // socket are set.
    explicit ReplyLosingProxy(int redisPort) : redisPort_(redisPort) {
        listening_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listening_, 16);
        ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        threads_.emplace_back([this] { Accept(); });
    }
    // Works in three steps: shutting the sockets down wakes the threads blocked in recv and
    // accept, then the threads are joined, and only then are the descriptors closed. Closing
    // earlier could let the system give a number to another socket while a thread still uses it.
    ~ReplyLosingProxy() {
        {
            std::lock_guard lock(mutex_);
            for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
        }
        ::shutdown(listening_, SHUT_RDWR);
        for (auto& thread : threads_) thread.join();
        for (int fd : sockets_) ::close(fd);
        ::close(listening_);
    }
    int Port() const { return port_; }
    // Turns true when the command is seen, just before it is passed on, and stays true; the reply
    // itself is dropped a little later.
    bool LostOne() const { return lost_; }

private:
    void Accept() {
        for (;;) {
            const int client = ::accept(listening_, nullptr, nullptr);
            // A failing accept is how the destructor ends this thread.
            if (client < 0) return;
            const int redis = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(redisPort_));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::connect(redis, reinterpret_cast<sockaddr*>(&address), sizeof address);
            // One flag per connection, shared by its two pumps, so the reply dropped belongs to
            // the connection that carried the command. The shared pointer keeps it alive until
            // both pumps are done.
            auto loseNextReply = std::make_shared<std::atomic<bool>>(false);
            // Held to the end of this round, so that the sockets and their pump threads are added
            // to the lists together.
            std::lock_guard lock(mutex_);
            sockets_.push_back(client);
            sockets_.push_back(redis);
            threads_.emplace_back([=, this] { Pump(client, redis, loseNextReply, true); });
            threads_.emplace_back([=, this] { Pump(redis, client, loseNextReply, false); });
        }
    }
    // Copies bytes one way until either side fails or closes. Two of these serve a connection, and
    // the one toward Redis tells the other when to drop a reply.
    void Pump(int from, int to, const std::shared_ptr<std::atomic<bool>>& loseNextReply, bool towardRedis) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            // Zero means the sender has closed and a negative value is an error. In both cases the
            // loop ends and the close is passed on to the other side.
            if (n <= 0) break;
            const std::string_view bytes(buffer, static_cast<std::size_t>(n));
            // lost_ is switched only when the bytes name a nonce, so just the first such command
            // on any connection is hit. The flag is set before the bytes are sent on; otherwise
            // Redis could answer before the other pump knew to drop the reply.
            if (towardRedis && bytes.find("nonce:{") != std::string_view::npos && !lost_.exchange(true))
                *loseNextReply = true;
            // Drops what was received and clears the flag in one step, so later replies pass.
            // Redis has run the command by then; only its answer is missing.
            if (!towardRedis && loseNextReply->exchange(false)) continue;
            // MSG_NOSIGNAL turns writing to a closed peer into an error return; without it the
            // signal would end the whole test program.
            if (::send(to, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
        }
        ::shutdown(to, SHUT_RDWR);
    }

    int redisPort_;
    int listening_ = -1;
    int port_ = 0;
    // Set by a pump thread and read by the test's thread, hence atomic.
    std::atomic<bool> lost_{false};
    std::mutex mutex_;
    // Holds both ends of each connection. Entries stay until the destructor closes them, even
    // after their pumps have ended.
    std::vector<int> sockets_;
    std::vector<std::thread> threads_;
};

TEST_F(BoardService, TheServicesOwnRetryAfterALostReplyIsNotAReplay) {
    if (OnCluster) GTEST_SKIP() << "the reply-losing proxy stands before a single node";
    // Declared before the service and so destroyed after it: the proxy outlives the connections
    // the service holds through it.
    ReplyLosingProxy proxy(redis_->Port());
    BoardConfig config = ConfigFor(proxy.Port());
    // Keeps the wait for the dropped reply short, so that the service's retry comes well before
    // the client gives up.
    config.redisTimeoutMs = 300;
    BoardServer service(config);
    ASSERT_TRUE(service.Start());
    httplib::Client client("127.0.0.1", service.Port());
    const auto registered = client.Post("/v1/players", nlohmann::json{{"name", "Ann"}}.dump(), "application/json");
    ASSERT_TRUE(registered && registered->status == 201);
    const auto player = nlohmann::json::parse(registered->body);
    const SignedRequest request = Signed({player["id"], player["token"]}, "classic", Score(500, 600));
    const auto submitted = client.Post(request.path.c_str(), request.headers, request.body, "application/json");
    ASSERT_TRUE(submitted);
    // Makes sure that a reply really was dropped. Without this the 200 below could come from an
    // ordinary first attempt and prove nothing.
    EXPECT_TRUE(proxy.LostOne());
    // The first attempt reached Redis and took the nonce there, so the service's second attempt
    // meets a nonce already in use and still has to recognise it as its own.
    EXPECT_EQ(submitted->status, 200) << submitted->body;
    // The request itself, sent again, is still a replay.
    const auto again = client.Post(request.path.c_str(), request.headers, request.body, "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    service.Stop();
}

TEST(BoardServiceConfig, RefusesToStartWithoutAMasterKey) {
    ::unsetenv("VELLIX_BOARD_MASTER_KEY");
    BoardConfig config;
    try {
        // The message has to name the environment variable, so that an operator sees what to set.
        config.RequireMasterKey();
        FAIL() << "started without a master key";
    } catch (const ConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("VELLIX_BOARD_MASTER_KEY"), std::string::npos);
    }
    // A key that is present but too short is refused in the same way as a missing one.
    config.masterKey = "short";
    EXPECT_THROW(config.RequireMasterKey(), ConfigError);

    ScratchFolder directory;
    const auto file = directory.Path() / "board.json";
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before FromFile opens it.
    std::ofstream(file) << R"({"listen": {"port": "eighty"}})";
    try {
        BoardConfig::FromFile(file.string());
        FAIL() << "a port of the wrong type was taken";
    } catch (const ConfigError& error) {
        // The error must name the setting, since the wrong type alone would not tell the operator
        // where to look.
        EXPECT_NE(std::string(error.what()).find("port"), std::string::npos);
    }
    // A board's name goes into its paths and its keys' hash tag.
    std::ofstream(file) << R"({"boards": ["classic", "Top}{10"]})";
    try {
        BoardConfig::FromFile(file.string());
        FAIL() << "a board name the paths cannot carry was taken";
    } catch (const ConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("boards"), std::string::npos);
    }
    std::ofstream(file) << R"({"listen": {"port": 9000}, "limits": {"points_per_second": 5}, "master_key": ")"
                        << MasterKey << R"("})";
    // A file holding the key that others may read is refused, as ssh refuses such a key file.
    for (const auto mode : {std::filesystem::perms::others_read, std::filesystem::perms::group_read}) {
        // Tries one extra permission at a time, mode 604 and then 640, so that each is shown to be
        // enough for a refusal.
        std::filesystem::permissions(file,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | mode);
        try {
            BoardConfig::FromFile(file.string());
            FAIL() << "a key file readable by others was taken";
        } catch (const ConfigError& error) {
            EXPECT_NE(std::string(error.what()).find("chmod 600"), std::string::npos);
        }
    }
    // Back to mode 600, the one the error message asks for; the same content is now accepted.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const BoardConfig read = BoardConfig::FromFile(file.string());
    EXPECT_EQ(read.port, 9000);
    EXPECT_EQ(read.limits.pointsPerSecond, 5);
    EXPECT_EQ(read.masterKey, MasterKey);

    // The shipped example believes no proxy's X-Forwarded-For.
    const BoardConfig example = BoardConfig::FromFile(
        (std::filesystem::path(VELLIX_SOURCE_DIR) / "scripts/board/vellix-board.example.json").string());
    EXPECT_EQ(example.trustedProxy, "");
}

}  // namespace
}  // namespace board::testing

namespace board::testing {

// Starts the service with two allowed origins, one of them plain http with a port, so that scheme
// and port are part of what is compared.
class CorsBoardService : public BoardFixture {
protected:
    void SetUp() override {
        BoardConfig config = ConfigFor(0);
        config.allowedOrigins = {"https://play.example.org", "http://127.0.0.1:8000"};
        StartAll(config);
    }

    // Sends a request as a browser page of the given origin would. It goes through the generic
    // send, so that OPTIONS works like the other methods.
    httplib::Result From(const std::string& method, const std::string& origin, const std::string& path) {
        httplib::Request request;
        request.method = method;
        request.path = path;
        request.headers.emplace("Origin", origin);
        // A browser's preflight names the method it wants to use; this header is what sets it
        // apart from a plain OPTIONS request.
        if (method == "OPTIONS") request.headers.emplace("Access-Control-Request-Method", "POST");
        return http_->send(request);
    }
};

// A page of a configured origin may read the board's answers, its refusals too; a preflight of
// the signed score request is answered with the headers it may send; other origins get nothing.
TEST_F(CorsBoardService, AnswersConfiguredOriginsOnly) {
    // A foreign origin still gets 200 on a plain read but no allowing header, so it is the browser
    // that keeps the answer from the page. The longer host that begins with an allowed origin
    // guards against comparing by prefix. A foreign preflight is refused outright.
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
        // httplib gives an empty string for a header that is absent, which is how the rows for
        // foreign origins expect no permission.
        EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), c.allowOrigin) << c.origin;
    }
    const auto preflight = From("OPTIONS", "https://play.example.org", "/v1/boards/classic/scores");
    ASSERT_TRUE(preflight);
    const std::string headers = preflight->get_header_value("Access-Control-Allow-Headers");
    for (const char* header :
         {"Content-Type", "X-Vellix-Signature", "X-Vellix-Nonce", "X-Vellix-Timestamp", "X-Vellix-Player"}) {
        // Looks for the name anywhere in the list, so order and separators are free, but the
        // spelling and case have to match.
        EXPECT_NE(headers.find(header), std::string::npos) << header;
    }
    // The page's client posts scores and deletes the player's data, both signed.
    for (const char* method : {"GET", "POST", "DELETE"}) {
        EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find(method), std::string::npos)
            << method;
    }
    // A stale refusal carries the board's time in a header the page must be let to read.
    const auto answer = From("GET", "https://play.example.org", "/v1/boards/classic/top");
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->get_header_value("Access-Control-Expose-Headers").find("X-Board-Time"), std::string::npos);
}

TEST(BoardServiceConfig, RefusesAnOriginThatIsNotOne) {
    for (const std::string origin :
         {"*", "https://play.example.org/", "ftp://x.org", "https://", "https://a b.org", "https://x.org:99999"}) {
        // An origin is scheme, host and optional port, nothing more. So the wildcard, a trailing
        // slash, another scheme, a missing host, a space in the host and a port above 65535 are
        // all refused.
        EXPECT_FALSE(CorsPolicy::ValidOrigin(origin)) << origin;
    }
    // Plain http and a bare host without a port are valid, which local development needs.
    for (const std::string origin : {"https://play.example.org", "http://127.0.0.1:8000", "http://localhost"}) {
        EXPECT_TRUE(CorsPolicy::ValidOrigin(origin)) << origin;
    }
}

}  // namespace board::testing
