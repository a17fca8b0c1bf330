#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/BoardClient.h"
#include "platform/services/BoardCredentials.h"
#include "platform/services/BoardOutbox.h"
#include "protocol/BoardSignature.h"
#include "platform/services/PostQueue.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A board on loopback that answers each route as the test says: by default as the real board
/// does, or with whatever hostile reply a case puts there. Counts the requests of each route.
class HostileBoard {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    HostileBoard() {
        server_.Post("/v1/players", [this](const httplib::Request& request, httplib::Response& response) {
            Answer("register", request, response, [](const httplib::Request&, httplib::Response& reply) {
                reply.status = 201;
                reply.set_content(R"({"id":"0123456789abcdef0123456789abcdef","token":"feedfacefeedface"})",
                                  "application/json");
            });
        });
        server_.Get(R"(/v1/boards/classic/top)", [this](const httplib::Request& request, httplib::Response& response) {
            Answer("top", request, response, [](const httplib::Request&, httplib::Response& reply) {
                reply.set_content(R"({"season":"2027-01","entries":[{"rank":1,"name":"Ann","score":40,"player":"x"}]})",
                                  "application/json");
            });
        });
        server_.Get(R"(/v1/boards/classic/players/([A-Za-z0-9]+))",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        Answer("rank", request, response, [](const httplib::Request&, httplib::Response& reply) {
                            reply.set_content(R"({"rank":3,"score":40,"neighbours":[]})", "application/json");
                        });
                    });
        server_.Delete(R"(/v1/players/([A-Za-z0-9]+))",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           Answer("delete", request, response, [](const httplib::Request&, httplib::Response& reply) {
                               reply.set_content(R"({"deleted":true})", "application/json");
                           });
                       });
        server_.Post("/v1/boards/classic/scores", [this](const httplib::Request& request, httplib::Response& response) {
            Answer("scores", request, response, [](const httplib::Request&, httplib::Response& reply) {
                reply.set_content(R"({"accepted":true})", "application/json");
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~HostileBoard() {
        server_.stop();
        thread_.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// Answers route with handler from now on.
    void On(const std::string& route, Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[route] = std::move(handler);
    }
    int Requests(const std::string& route) {
        std::lock_guard lock(mutex_);
        return counts_[route];
    }
    /// Bodies of the submissions received, in order.
    std::vector<json> Submissions() {
        std::lock_guard lock(mutex_);
        return submissions_;
    }

private:
    void Answer(const std::string& route, const httplib::Request& request, httplib::Response& response,
                const Handler& normal) {
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            ++counts_[route];
            if (route == "scores") submissions_.push_back(json::parse(request.body, nullptr, false));
            if (const auto found = handlers_.find(route); found != handlers_.end()) handler = found->second;
        }
        (handler ? handler : normal)(request, response);
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, int> counts_;
    std::vector<json> submissions_;
};

HostileBoard::Handler Reply(int status, std::string body, httplib::Headers headers = {}) {
    return [status, body = std::move(body), headers = std::move(headers)](const httplib::Request&,
                                                                          httplib::Response& response) {
        response.status = status;
        for (const auto& [name, value] : headers) response.set_header(name, value);
        response.set_content(body, "application/json");
    };
}

class BoardClientHostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vellix-hostile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data_ = pattern;
    }
    void TearDown() override {
        client_.reset();
        std::error_code ignored;
        fs::remove_all(data_, ignored);
    }

    BoardClient& Client() {
        if (!client_) {
            BoardClientOptions options;
            options.url = board_.Url();
            options.dataDirectory = data_;
            options.playerName = "Ann";
            options.queue = &queue_;
            options.firstRetry = std::chrono::milliseconds(20);
            options.longestRetry = std::chrono::milliseconds(80);
            options.timeout = std::chrono::milliseconds(2000);
            client_ = std::make_unique<BoardClient>(options);
        }
        return *client_;
    }
    /// Stored credentials, as after an earlier run's registration.
    void Registered() {
        BoardCredentials{board_.Url(), "0123456789abcdef0123456789abcdef", "feedface"}.Save(
            BoardCredentials::InDirectory(data_));
    }

    /// Drains the queue (the frame loop's part) until condition holds, for at most 20 s.
    bool Pumping(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            queue_.Drain();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    HostileBoard board_;
    fs::path data_;
    PostQueue queue_;
    std::unique_ptr<BoardClient> client_;
};

const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

// Every reply of a fetch that is not what the board speaks: the answer is "unreachable", the
// reason is logged, and nothing throws.
TEST_F(BoardClientHostileTest, ABadReplyToAFetchIsLoggedAndCountsAsUnreachable) {
    struct Case {
        const char* route;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"top", 200, R"({"season":7,"entries":{}})"},
        {"top", 200, R"({"season":"2027-01","entries":[{"rank":"1","name":3,"score":null}]})"},
        {"top", 200, R"({"season":"2027-01","entries":[{"rank":1,"name":"x","score":18446744073709551615}]})"},
        {"top", 200, R"({"season":"2027-01","entries":[{"rank":1,"name":"a\u0007b","score":4}]})"},
        {"top", 200, R"({"season":"2027-01","entries":[{"rank":1)"},
        {"top", 200, R"([1,2,3])"},
        {"top", 200, kDeep},
        {"rank", 200, R"({"rank":-1,"score":"x"})"},
        {"rank", 200, R"({"rank":1,"score":5,"neighbours":"no"})"},
        {"rank", 200, R"({"rank":1,"sco)"},
        {"rank", 200, R"(null)"},
        {"top", 503, ""},
        {"rank", 503, R"({"error":"storage_unavailable"})"},
    };
    Registered();
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.route) + " answered " + test.body.substr(0, 60));
        board_.On(test.route, Reply(test.status, test.body));
        LogCapture log;
        std::optional<bool> reached;
        if (std::string(test.route) == "top")
            Client().FetchTop(10, [&](const BoardTop& answer) { reached = answer.reached; });
        else Client().FetchRank([&](const BoardRank& answer) { reached = answer.reached; });
        ASSERT_TRUE(Pumping([&] { return reached.has_value(); }));
        EXPECT_FALSE(*reached);
        EXPECT_FALSE(Client().Reachable());
        EXPECT_TRUE(log.Contains(test.status == 200 ? "is not valid" : "did not give")) << "the bad reply is logged";
        board_.On(test.route, nullptr);
    }
    // The same client is fine once the board speaks properly again.
    std::optional<BoardTop> top;
    Client().FetchTop(10, [&](const BoardTop& answer) { top = answer; });
    ASSERT_TRUE(Pumping([&] { return top.has_value(); }));
    EXPECT_TRUE(top->reached);
    ASSERT_EQ(top->rows.size(), 1u);
    EXPECT_EQ(top->rows[0].name, "Ann");
}

// What the board answers a registration or a submission decides only whether the score waits:
// it is dropped only for a refusal the board names, and a bad reply never loses it.
TEST_F(BoardClientHostileTest, OnlyANamedRefusalDropsAScore) {
    struct Case {
        const char* route;
        int status;
        std::string body;
        bool dropped;
    };
    const Case cases[] = {
        {"register", 201, R"({"id":5,"token":[]})", false},
        {"register", 201, R"({"id":"abc","tok)", false},
        {"register", 201, R"({"id":"../../x","token":"t\r\nX: y"})", false},
        {"register", 503, "", false},
        {"scores", 503, "", false},
        {"scores", 400, "<html>Bad Request</html>", false},
        {"scores", 400, R"({"error":7})", false},
        {"scores", 500, R"({"error":"internal_error"})", false},
        {"scores", 422, R"({"error":"implausible_score"})", true},
        {"scores", 400, R"({"error":"bad_request"})", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.route) + " answered " + std::to_string(test.status) + " " + test.body);
        client_.reset();  // a new start, which reads the credentials file again
        fs::remove(BoardCredentials::InDirectory(data_));
        board_.On(test.route, Reply(test.status, test.body));
        const int before = board_.Requests(test.route);
        LogCapture log;
        Client().Submit(70, 60);
        ASSERT_TRUE(Pumping([&] { return board_.Requests(test.route) > before; }));
        if (test.dropped) {
            EXPECT_TRUE(Pumping([&] { return Client().PendingSubmissions() == 0; }));
        } else {
            // Asked again and again (the back-off is short here), and the score still waits.
            EXPECT_TRUE(Pumping([&] { return board_.Requests(test.route) > before + 2; }));
            EXPECT_EQ(Client().PendingSubmissions(), 1u);
        }
        board_.On(test.route, nullptr);
        EXPECT_TRUE(Pumping([&] { return Client().PendingSubmissions() == 0; })) << "a good board takes what waited";
    }
}

// A score the board keeps failing on is tried again later, without holding back those behind it.
TEST_F(BoardClientHostileTest, AScoreAnswered500DoesNotBlockTheOnesBehindIt) {
    board_.On("scores", [](const httplib::Request& request, httplib::Response& response) {
        const json body = json::parse(request.body, nullptr, false);
        const bool first = body.is_object() && body.value("score", 0) == 11;
        response.status = first ? 500 : 200;
        response.set_content(first ? R"({"error":"internal_error"})" : R"({"accepted":true})", "application/json");
    });
    Client().Submit(11, 60);
    Client().Submit(22, 60);
    Client().Submit(33, 60);
    ASSERT_TRUE(Pumping([&] { return Client().PendingSubmissions() == 1; }));
    int firstAsked = 0;
    for (const json& sent : board_.Submissions()) firstAsked += sent.value("score", 0) == 11;
    EXPECT_GE(firstAsked, 1);
    board_.On("scores", nullptr);
    EXPECT_TRUE(Pumping([&] { return Client().PendingSubmissions() == 0; }));
}

// A score the board took but the outbox cannot cross off (another program holds the file's write
// lock) is remembered as sent: it is not sent again, and later scores still go.
TEST_F(BoardClientHostileTest, AnAcceptedScoreTheOutboxCannotForgetIsNotSentAgain) {
    board_.On("scores", Reply(503, ""));
    Client().Submit(44, 60);
    ASSERT_TRUE(Pumping([&] { return board_.Requests("scores") > 0; }));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(BoardOutbox::InDirectory(data_).c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    const std::size_t refused = board_.Submissions().size();
    board_.On("scores", nullptr);
    ASSERT_TRUE(Pumping([&] { return log.Contains("cannot forget a sent score"); }));
    Client().Submit(55, 60);
    ASSERT_TRUE(Pumping([&] { return Client().PendingSubmissions() == 0; }));
    const std::vector<json> sent = board_.Submissions();
    int accepted44 = 0;
    int accepted55 = 0;
    for (std::size_t i = refused; i < sent.size(); ++i) {
        accepted44 += sent[i].value("score", 0) == 44;
        accepted55 += sent[i].value("score", 0) == 55;
    }
    EXPECT_EQ(accepted44, 1);
    EXPECT_EQ(accepted55, 1);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

// What a fetch's callback holds (a scene reference, say) is copied and destroyed on the frame
// thread only: the worker sees plain data.
TEST_F(BoardClientHostileTest, CallbacksNeverLeaveTheFrameThread) {
    struct Witness {
        std::shared_ptr<std::vector<std::thread::id>> threads;
        Witness(const Witness& other) : threads(other.threads) { threads->push_back(std::this_thread::get_id()); }
        explicit Witness(std::shared_ptr<std::vector<std::thread::id>> seen) : threads(std::move(seen)) {}
        ~Witness() { threads->push_back(std::this_thread::get_id()); }
    };
    auto seen = std::make_shared<std::vector<std::thread::id>>();
    Registered();
    int answers = 0;
    for (int i = 0; i < 20; ++i) {
        Witness witness(seen);
        Client().FetchTop(10, [witness, &answers](const BoardTop&) { ++answers; });
        Client().FetchRank([witness, &answers](const BoardRank&) { ++answers; });
    }
    ASSERT_TRUE(Pumping([&] { return answers == 40; }));
    client_.reset();
    ASSERT_FALSE(seen->empty());
    for (const std::thread::id& thread : *seen) EXPECT_EQ(thread, std::this_thread::get_id());
}

// The player registers with the first score that goes online: fetches before it register no one.
TEST_F(BoardClientHostileTest, RegistrationWaitsForTheFirstScore) {
    std::optional<BoardTop> top;
    std::optional<BoardRank> rank;
    Client().FetchTop(10, [&](const BoardTop& answer) { top = answer; });
    Client().FetchRank([&](const BoardRank& answer) { rank = answer; });
    ASSERT_TRUE(Pumping([&] { return top && rank; }));
    EXPECT_TRUE(top->reached);
    EXPECT_TRUE(rank->reached);
    EXPECT_FALSE(rank->ranked) << "no score, so not on the board";
    EXPECT_EQ(board_.Requests("register"), 0);
    EXPECT_EQ(board_.Requests("rank"), 0);
    EXPECT_FALSE(fs::exists(BoardCredentials::InDirectory(data_)));

    Client().Submit(90, 60);
    ASSERT_TRUE(Pumping([&] { return Client().PendingSubmissions() == 0; }));
    EXPECT_EQ(board_.Requests("register"), 1);
    EXPECT_TRUE(fs::exists(BoardCredentials::InDirectory(data_)));
}

/// A board three hours ahead: a request signed outside its window is refused as stale, with its
/// time in the header or the body.
HostileBoard::Handler AheadOfThisClock(long long boardNow, bool inHeader, std::string accepted) {
    return [boardNow, inHeader, accepted](const httplib::Request& request, httplib::Response& response) {
        const long long stamp = std::atoll(request.get_header_value(BoardSignature::TimestampHeader).c_str());
        if (stamp >= boardNow - 300 && stamp <= boardNow + 300) {
            response.set_content(accepted, "application/json");
            return;
        }
        response.status = 401;
        if (inHeader) response.set_header("X-Board-Time", std::to_string(boardNow));
        const json body = inHeader ? json{{"error", "stale_timestamp"}}
                                   : json{{"error", "stale_timestamp"}, {"server_time", boardNow}};
        response.set_content(body.dump(), "application/json");
    };
}

// The signed delete is held to the board's clock as a submission is: it is corrected and the
// delete goes through, rather than failing for as long as this computer's clock is off.
TEST_F(BoardClientHostileTest, AStaleDeleteIsSignedAgainWithTheBoardsTime) {
    Registered();
    const long long boardNow = static_cast<long long>(std::time(nullptr)) + 3 * 3600;
    board_.On("delete", AheadOfThisClock(boardNow, false, R"({"deleted":true})"));
    std::optional<bool> deleted;
    Client().DeleteOnlineData([&](bool done) { deleted = done; });
    ASSERT_TRUE(Pumping([&] { return deleted.has_value(); }));
    EXPECT_TRUE(*deleted);
    EXPECT_EQ(board_.Requests("delete"), 2);
    EXPECT_FALSE(fs::exists(BoardCredentials::InDirectory(data_)));
}

// A board that refuses a request as stale and tells its time: the client takes on the board's
// clock, sends again at once, and says so once in the log.
TEST_F(BoardClientHostileTest, AStaleRefusalWithTheBoardsTimeCorrectsTheClock) {
    for (const bool inHeader : {true, false}) {
        SCOPED_TRACE(inHeader ? "X-Board-Time" : "server_time");
        client_.reset();
        const long long boardNow = static_cast<long long>(std::time(nullptr)) + 3 * 3600;
        board_.On("scores", AheadOfThisClock(boardNow, inHeader, R"({"accepted":true})"));
        LogCapture log;
        Client().Submit(12, 60);
        Client().Submit(13, 60);
        ASSERT_TRUE(Pumping([&] { return Client().PendingSubmissions() == 0; }));
        EXPECT_NEAR(static_cast<double>(Client().ClockOffsetSeconds()), 3 * 3600.0, 5.0);
        int lines = 0;
        for (const auto& entry : log.Entries()) lines += entry.text.find("off the board's") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
}

}  // namespace
}  // namespace platform
