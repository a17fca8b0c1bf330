/*
 * Drives a real BoardClient against a board that is absent, served from this process, or run as a
 * child process that gets killed, and checks that waiting scores survive and are counted once. The
 * client's answers come back through queue_, so a test that expects a callback has to drain it,
 * mostly by Pumping. Accepted counts are read from Redis through store_, independent of what the
 * client believes. Clients made in one test share a port and a data directory, which is how a
 * later one finds scores an earlier one left. The URL and outbox tests at the end need no service
 * at all.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string_view>
#include <unistd.h>

#include "board/BoardStore.h"
#include "platform/core/Log.h"
#include "platform/services/BoardClient.h"
#include "tests/board/BoardTestKit.h"

namespace board::testing {
namespace {

using platform::BoardClient;
using platform::BoardClientOptions;

/// The vellix-board program as an operator runs it, killed and restarted by the test.
class ServiceProcess {
public:
    ServiceProcess(int port, std::vector<std::string> redisFlags, std::filesystem::path log)
        : port_(port), redisFlags_(std::move(redisFlags)), log_(std::move(log)) {}
    // Also covers a test that leaves early on a failed assertion: no child outlives it.
    ~ServiceProcess() { Kill(); }

    // Returns once the service answers, so callers can use it right away. A failed assertion in
    // here leaves only this function, not the calling test.
    void Start() {
        // Everything the child needs is made before the fork: the test's other threads (the
        // client's worker) may hold the allocator's lock at the fork, so the child only execs.
        std::vector<std::string> words{"vellix-board",  "--port", std::to_string(port_),
                                       "--player-rate", "10000",  "--bare-scores"};
        words.insert(words.end(), redisFlags_.begin(), redisFlags_.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, so words must not grow or change after
        // this; the same holds for variables and envp below.
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables{"VELLIX_BOARD_MASTER_KEY=" + MasterKey};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            // Finding the name at position 0 is a prefix test. An inherited master key is left out
            // so that the test's own is the only one the child sees.
            if (std::string_view(*variable).rfind("VELLIX_BOARD_MASTER_KEY=", 0) != 0)
                variables.emplace_back(*variable);
        }
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        // Append mode keeps the log of the first life when the service is started again. O_CLOEXEC
        // closes this descriptor at the exec, while the copy made on descriptor 2 stays open.
        const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        pid_ = ::fork();
        // If the exec fails, _exit ends the child without running exit handlers or flushing
        // buffers copied from the test process.
        if (pid_ == 0) {
            if (log >= 0) ::dup2(log, 2);
            ::execve(VELLIX_BOARD_EXECUTABLE, argv.data(), envp.data());
            ::_exit(127);
        }
        if (log >= 0) ::close(log);
        httplib::Client probe("127.0.0.1", port_);
        // Any HTTP response makes the result true, whatever its status; only a failed connection
        // or exchange keeps the wait going.
        ASSERT_TRUE(Eventually([&] { return static_cast<bool>(probe.Get("/v1/health")); }))
            << "vellix-board did not start; its log:\n"
            << Log();
    }
    std::string Log() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // SIGKILL leaves the service no chance to finish a request or say goodbye. The wait reaps it,
    // so it is gone when this returns and a restart can take the port.
    void Kill() {
        // More than a shortcut: kill with a pid of -1, the value before a start or after a failed
        // fork, would signal every process the user may signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    int port_;
    std::vector<std::string> redisFlags_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
};

/// Redis, a port for the service, a data directory and a queue the test drains itself.
class BoardClientFixture : public ::testing::Test {
protected:
    // Starts Redis but no service; each test decides when, or whether, the board comes up. The
    // port is picked here so that a client can be given its URL before anything listens there.
    void SetUp() override {
        std::string why;
        redis_ = std::make_unique<TestRedis>(directory_.Path() / "redis");
        ASSERT_TRUE(redis_->Ready(why)) << why;
        store_ = std::make_unique<BoardStore>(redis_->Client());
        port_ = RedisProcess::FreePort();
        std::filesystem::create_directories(Data());
    }

    std::filesystem::path Data() const { return directory_.Path() / "data"; }

    void StartService() {
        // The port passed here is only a placeholder; port_ replaces it below so that the server
        // appears where the clients already look.
        BoardConfig config = ConfigFor(0);
        redis_->Configure(config);
        config.port = port_;
        server_ = std::make_unique<BoardServer>(config);
        ASSERT_TRUE(server_->Start());
    }

    // Short retry waits, 50 ms growing to at most 200 ms, keep the tests quick. The client holds a
    // plain pointer to queue_, so it must be gone before the fixture is.
    std::unique_ptr<BoardClient> MakeClient() {
        BoardClientOptions options;
        options.url = "http://127.0.0.1:" + std::to_string(port_);
        options.dataDirectory = Data();
        options.playerName = "Ann Example";
        options.queue = &queue_;
        options.firstRetry = std::chrono::milliseconds(50);
        options.longestRetry = std::chrono::milliseconds(200);
        options.timeout = std::chrono::milliseconds(1000);
        return std::make_unique<BoardClient>(options);
    }

    /// Drains the queue until condition holds (the frame loop's part in these tests).
    bool Pumping(const std::function<bool()>& condition) {
        return Eventually([&] {
            queue_.Drain();
            return condition();
        });
    }

    long long AcceptedAllTime() { return store_->Accepted("classic", "all"); }
    long long AcceptedThisSeason() {
        return store_->Accepted("classic", BoardStore::SeasonOf(std::chrono::system_clock::now()));
    }

    // Members are destroyed in reverse, so the server goes before the store, the store before
    // Redis, and the directory they use last.
    ScratchFolder directory_;
    std::unique_ptr<TestRedis> redis_;
    std::unique_ptr<BoardStore> store_;
    std::unique_ptr<BoardServer> server_;
    platform::PostQueue queue_;
    int port_ = 0;
};

TEST_F(BoardClientFixture, AScoreMadeOfflineArrivesOnceTheBoardIsUp) {
    // Captures from before the client exists, so that lines logged while it registers are searched
    // for the token too.
    platform::LogCapture log;
    auto client = MakeClient();
    client->Submit(4200, 300);
    // The board is down: the attempts fail, the score waits, and the game is told.
    bool top = false;
    // An unreachable board still calls back, with reached false; top turns true only for that
    // answer.
    client->FetchTop(10, [&](const platform::BoardTop& answer) { top = !answer.reached; });
    ASSERT_TRUE(Pumping([&] { return top; }));
    EXPECT_FALSE(client->Reachable());
    EXPECT_EQ(client->PendingSubmissions(), 1u);

    // Nothing is submitted again after this: the client's own retry has to deliver the score.
    StartService();
    ASSERT_TRUE(Pumping([&] { return client->PendingSubmissions() == 0; }));
    EXPECT_EQ(AcceptedAllTime(), 1);
    EXPECT_EQ(AcceptedThisSeason(), 1);

    std::optional<platform::BoardTop> shown;
    std::optional<platform::BoardRank> rank;
    client->FetchTop(10, [&](const platform::BoardTop& answer) { shown = answer; });
    client->FetchRank([&](const platform::BoardRank& answer) { rank = answer; });
    // The two answers may come in either order, so both are awaited before either is looked at.
    ASSERT_TRUE(Pumping([&] { return shown && rank; }));
    EXPECT_TRUE(client->Reachable());
    ASSERT_EQ(shown->rows.size(), 1u);
    EXPECT_EQ(shown->rows[0].score, 4200);
    EXPECT_EQ(shown->rows[0].name, "Ann Example");
    EXPECT_TRUE(shown->rows[0].self);
    EXPECT_TRUE(rank->ranked);
    EXPECT_EQ(rank->rank, 1);

    // The credentials are the user's alone, and the token is in no log line.
    const auto file = platform::BoardCredentials::InDirectory(Data());
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits: a regular file's mode 0100600 becomes 0600, with nothing
    // for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const auto credentials = platform::BoardCredentials::Load(file);
    ASSERT_TRUE(credentials);
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.text.find(credentials->token), std::string::npos) << entry.text;
}

TEST_F(BoardClientFixture, WaitingScoresOutliveTheGame) {
    {
        // The inner scope destroys this client before the next one opens the same directory.
        auto client = MakeClient();
        client->Submit(100, 60);
        client->Submit(300, 90);
    }  // the game quits (or crashes) with the board down
    StartService();
    auto client = MakeClient();
    EXPECT_EQ(client->PendingSubmissions(), 2u);
    ASSERT_TRUE(Pumping([&] { return client->PendingSubmissions() == 0; }));
    // Both runs count as accepted though they belong to one player, whose best, 300, heads the
    // list.
    EXPECT_EQ(AcceptedAllTime(), 2);
    EXPECT_EQ(store_->Top("classic", "all", 1).at(0).score, 300);
}

TEST_F(BoardClientFixture, AScoreRefusedForGoodDoesNotHoldBackTheNext) {
    platform::LogCapture log;
    StartService();
    auto client = MakeClient();
    client->Submit(1'000'000'000, 1);  // far past what one second can score
    client->Submit(50, 60);
    // Reaching zero means the refused score has left the queue as well; the count below shows that
    // only the other was accepted.
    ASSERT_TRUE(Pumping([&] { return client->PendingSubmissions() == 0; }));
    EXPECT_EQ(AcceptedAllTime(), 1);
    EXPECT_EQ(store_->Top("classic", "all", 5).at(0).score, 50);
    EXPECT_TRUE(log.Contains("implausible_score"));
}

TEST_F(BoardClientFixture, NothingIsLostOrDoubledWhenTheServiceIsKilledMidway) {
    ServiceProcess service(port_, redis_->Flags(), directory_.Path() / "service.log");
    service.Start();
    auto client = MakeClient();
    constexpr int runs = 40;
    for (int run = 1; run <= runs; ++run) client->Submit(run * 10, 600);
    // Three accepted scores prove that the stream is flowing before the kill. The count comes from
    // Redis and needs no callback, so the queue is not drained here.
    ASSERT_TRUE(Eventually([&] { return AcceptedAllTime() >= 3; }));
    service.Kill();  // some submissions were on the wire, their replies lost
    // Read after the process is gone, so the number can no longer move.
    const long long beforeRestart = AcceptedAllTime();
    EXPECT_LT(beforeRestart, runs) << "the kill came too late to test anything";
    // Longer than the longest retry wait of 200 ms, so the client gets to try the dead port before
    // the service returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    service.Start();
    ASSERT_TRUE(Pumping([&] { return client->PendingSubmissions() == 0; }));
    // Equality catches both faults: a lost score gives fewer than 40, and one stored before its
    // reply was lost and then counted again on the resend gives more.
    EXPECT_EQ(AcceptedAllTime(), runs);
    EXPECT_EQ(AcceptedThisSeason(), runs);
    EXPECT_EQ(store_->Top("classic", "all", 5).at(0).score, runs * 10);
}

// The board killed and restarted and its Redis stopped and started while the game keeps
// finishing runs: every score arrives once, none is dropped.
TEST_F(BoardClientFixture, NothingIsLostWhileTheBoardAndRedisFlap) {
    ServiceProcess service(port_, redis_->Flags(), directory_.Path() / "service.log");
    service.Start();
    auto client = MakeClient();
    constexpr int runs = 40;
    for (int run = 1; run <= runs; ++run) {
        client->Submit(run, 600);
        // Drains once without waiting for delivery, so submissions pile up while the services come
        // and go.
        queue_.Drain();
        // With 40 runs the board is killed after runs 7 and 27, and a single Redis is stopped
        // after runs 14 and 34, so each outage falls amid submissions.
        if (run % 20 == 7) {
            service.Kill();
            service.Start();
        } else if (run % 20 == 14 && redis_->Single() != nullptr) {  // a cluster's node failure is the failover test's
            redis_->Single()->Stop();                                // the board answers 503 meanwhile
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::string why;
            ASSERT_TRUE(redis_->Single()->Start(why)) << why;
        }
    }
    ASSERT_TRUE(Pumping([&] { return client->PendingSubmissions() == 0; }));
    EXPECT_EQ(AcceptedAllTime(), runs) << "lost or doubled";
}

TEST_F(BoardClientFixture, QuittingDoesNotWaitForABoardThatNeverAnswers) {
    // A socket that takes connections into its backlog and never answers them.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes the handshake for a listening socket even though accept is never
    // called, so the client connects and then waits for a reply.
    ASSERT_EQ(::listen(silent, 16), 0);
    BoardClientOptions options;
    options.url = "http://127.0.0.1:" + std::to_string(port_);
    options.dataDirectory = Data();
    options.queue = &queue_;
    // Far above the 10 seconds allowed below, so a destructor that sat out the request would
    // clearly fail the test.
    options.timeout = std::chrono::seconds(60);
    auto client = std::make_unique<BoardClient>(options);
    client->Submit(10, 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the registration hangs now
    const auto start = std::chrono::steady_clock::now();
    // Destroying the client is the step being timed.
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "quitting waited on the board";
    ::close(silent);
    // The score is still waiting for the next run.
    EXPECT_EQ(platform::BoardOutbox(platform::BoardOutbox::InDirectory(Data())).Count(), 1u);
}

TEST(BoardClientUrl, TakesOnlyHttpAndHttpsBoards) {
    struct Case {
        const char* url;
        bool valid;
    };
    // Port 0 and port 99999 fall outside 1 to 65535; the trailing slash after the IPv6 address is
    // accepted.
    const Case cases[] = {
        {"http://127.0.0.1:8080", true},
        {"https://board.example.org", true},
        {"http://[::1]:8080/", true},
        {"ftp://board.example.org", false},
        {"file:///etc/passwd", false},
        {"http://board/x?y", false},
        {"https://", false},
        {"http://a b", false},
        {"", false},
        {"http://host:0", false},
        {"http://host:99999", false},
        {"http://-host", false},
        {"http://user@host", false},
    };
    for (const Case& test : cases) EXPECT_EQ(BoardClient::ValidUrl(test.url), test.valid) << test.url;
    // The outer spaces go and the inner one stays. The ë, two bytes in UTF-8, becomes a single
    // underscore, as does the "<".
    EXPECT_EQ(BoardClient::BoardName("  Zoë <3  "), "Zo_ _3");
    EXPECT_EQ(BoardClient::BoardName(""), "Player");
    // Forty characters are cut to the limit of 24.
    EXPECT_EQ(BoardClient::BoardName(std::string(40, 'x')).size(), 24u);
}

}  // namespace
}  // namespace board::testing

namespace board::testing {
namespace {

TEST(BoardOutboxFile, ADamagedFileIsSetAsideAndScoresStillWait) {
    platform::LogCapture log;
    ScratchFolder directory;
    const auto file = platform::BoardOutbox::InDirectory(directory.Path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the outbox opens it.
    std::ofstream(file) << std::string(4096, 'x');  // not a database
    platform::BoardOutbox outbox(file);
    // The outbox carries on with a new file at the same path rather than keeping scores in memory
    // only, where they would end with the process.
    EXPECT_FALSE(outbox.InMemory());
    EXPECT_TRUE(log.Contains("set aside"));
    const std::string id = outbox.Add(120, 30);
    EXPECT_EQ(outbox.Count(), 1u);
    bool asideKept = false;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        // Only the marker within the name is looked for, so the test does not depend on what
        // follows it.
        asideKept = asideKept || entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    EXPECT_TRUE(asideKept);
    // What was added is there for the next run.
    platform::BoardOutbox reopened(file);
    // The first outbox is still open, so the entry must have reached the file when it was added,
    // not on closing.
    ASSERT_TRUE(reopened.Oldest());
    EXPECT_EQ(reopened.Oldest()->submission, id);
    EXPECT_EQ(reopened.Oldest()->score, 120);
}

}  // namespace
}  // namespace board::testing
