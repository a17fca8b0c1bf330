#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "board/BoardServer.h"
#include "board/RedisCluster.h"
#include "board/RedisClusterProcess.h"
#include "board/RedisPool.h"
#include "board/RedisProcess.h"
#include "protocol/BoardSignature.h"
#include "support/ScratchFolder.h"

namespace board::testing {

inline const std::string MasterKey = "test-master-key-0123456789abcdef0123456789";

using testkit::ScratchFolder;

/// Waits up to limit for condition, checking every 10 ms.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

/// Whether this test program runs the board on a Redis Cluster (board_cluster_tests) or on a
/// single Redis node (board_tests): the same tests are built into both.
#ifdef VELLIX_BOARD_TEST_CLUSTER
inline constexpr bool OnCluster = true;
#else
inline constexpr bool OnCluster = false;
#endif

/// The test program's one Redis Cluster of six nodes, started at first use (a few seconds) and
/// stopped when the program ends; nothing when it cannot start (why says so).
inline RedisClusterProcess* SharedCluster(std::string& why) {
    static ScratchFolder directory("board-cluster");
    static RedisClusterProcess cluster(directory.Path());
    static std::string failure;
    static const bool started = cluster.Start(failure);
    why = failure;
    return started ? &cluster : nullptr;
}

/// The Redis under one test's board: a fresh single node of its own, or the program's shared
/// cluster, emptied for the test.
class TestRedis {
public:
    explicit TestRedis(const std::filesystem::path& directory, const std::filesystem::path& configFile = {}) {
        if constexpr (OnCluster) {
            cluster_ = SharedCluster(why_);
            if (cluster_ == nullptr) return;
            client_ = std::make_unique<RedisCluster>(cluster_->Seeds(), std::chrono::seconds(2), "",
                                                     std::chrono::seconds(10));
            try {
                client_->OnEveryMaster({"FLUSHALL"});
            } catch (const RedisError& error) {
                why_ = error.what();
                client_.reset();
            }
        } else {
            single_ = std::make_unique<RedisProcess>(directory, configFile);
            if (!single_->Start(why_)) return;
            client_ = std::make_unique<RedisPool>("127.0.0.1", single_->Port(), std::chrono::seconds(2));
        }
    }

    /// Whether it is up; why says what went wrong when not.
    bool Ready(std::string& why) const {
        why = why_;
        return client_ != nullptr;
    }
    /// Points a service's config at it.
    void Configure(BoardConfig& config) const {
        if (cluster_ != nullptr) {
            config.redisCluster = cluster_->Seeds();
        } else {
            config.redisPort = single_->Port();
        }
    }
    /// The same as vellix-board's flags.
    std::vector<std::string> Flags() const {
        if (cluster_ == nullptr) return {"--redis-port", std::to_string(single_->Port())};
        std::string nodes;
        for (const auto& seed : cluster_->Seeds()) nodes += (nodes.empty() ? "" : ",") + seed;
        return {"--redis-cluster", nodes};
    }
    RedisClient& Client() { return *client_; }
    /// The single node's port; 0 on a cluster.
    int Port() const { return single_ ? single_->Port() : 0; }
    /// The single node, for tests that restart or kill it; nothing on a cluster.
    RedisProcess* Single() { return single_.get(); }
    /// The cluster; nothing on a single node.
    RedisClusterProcess* Cluster() { return cluster_; }

private:
    std::string why_;
    std::unique_ptr<RedisProcess> single_;
    RedisClusterProcess* cluster_ = nullptr;
    std::unique_ptr<RedisClient> client_;
};

/// Starts `vellix-verify` with flags on redis, its standard error appended to log; its process id.
/// Everything the child needs is made before the fork: the test's other threads may hold the
/// allocator's lock at the fork, so the child only execs.
inline pid_t StartVerifier(const TestRedis& redis, const std::filesystem::path& log,
                           const std::vector<std::string>& flags) {
    std::vector<std::string> words{"vellix-verify"};
    for (const auto& flag : redis.Flags()) words.push_back(flag);
    words.insert(words.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int logFile = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t child = ::fork();
    if (child == 0) {
        if (logFile >= 0) ::dup2(logFile, 2);
        ::execv(VELLIX_VERIFY_EXECUTABLE, argv.data());
        ::_exit(127);
    }
    if (logFile >= 0) ::close(logFile);
    return child;
}

/// The exit code of a process the test started, once it has ended; -1 when a signal ended it.
inline int ExitCodeOf(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Runs `vellix-verify --once` (with extra flags) on redis: it plays the replays that wait and
/// stops. Its exit code; its standard error is appended to log.
inline int RunVerifierOnce(const TestRedis& redis, const std::filesystem::path& log,
                           std::vector<std::string> extra = {}) {
    extra.insert(extra.begin(), "--once");
    return ExitCodeOf(StartVerifier(redis, log, extra));
}

/// A config for a service on a free port beside the test's Redis.
inline BoardConfig ConfigFor(int redisPort) {
    BoardConfig config;
    config.port = 0;
    config.redisPort = redisPort;
    config.masterKey = MasterKey;
    config.threads = 4;
    // The tests of the board's other rules send bare scores; BoardVerifyTest requires replays.
    config.verification.required = false;
    return config;
}

/// A registered player as a client holds it.
struct Player {
    std::string id;
    // The key for signing; empty, like the id, if registration failed.
    std::string token;
};

/// A signed submission request, built by hand so tests can spoil any part of it.
struct SignedRequest {
    std::string path;
    std::string body;
    httplib::Headers headers;
    std::string contentType = "application/json";
};

/// A POST of body to path, signed with token (the player's own when empty) at timestamp.
inline SignedRequest SignedPost(const Player& player, const std::string& path, const std::string& body,
                                long long timestamp = static_cast<long long>(std::time(nullptr)),
                                const std::string& token = "") {
    SignedRequest request;
    request.path = path;
    request.body = body;
    const std::string nonce = platform::BoardSignature::RandomHex(16);
    const std::string key = token.empty() ? player.token : token;
    request.headers = {
        {platform::BoardSignature::PlayerHeader, player.id},
        {platform::BoardSignature::TimestampHeader, std::to_string(timestamp)},
        {platform::BoardSignature::NonceHeader, nonce},
        {platform::BoardSignature::SignatureHeader,
         platform::BoardSignature::Sign(
             key, platform::BoardSignature::SignedText("POST", request.path, timestamp, nonce, request.body))}};
    return request;
}

inline SignedRequest SignedText(const Player& player, const std::string& board, const std::string& body,
                                long long timestamp = static_cast<long long>(std::time(nullptr)),
                                const std::string& token = "") {
    return SignedPost(player, "/v1/boards/" + board + "/scores", body, timestamp, token);
}

// Serialises the body once, so the signed bytes are exactly the bytes sent.
inline SignedRequest Signed(const Player& player, const std::string& board, const nlohmann::json& body,
                            long long timestamp = static_cast<long long>(std::time(nullptr)),
                            const std::string& token = "") {
    return SignedText(player, board, body.dump(), timestamp, token);
}

// Each call draws a new submission id by default, so two scores count as two runs unless the test
// passes the same id.
inline nlohmann::json Score(long long score, double seconds, const std::string& name = "Ann",
                            const std::string& submission = platform::BoardSignature::RandomHex(16)) {
    return {{"submission", submission}, {"score", score}, {"seconds", seconds}, {"name", name}};
}

/// Redis and a board service on loopback for one test.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override { StartAll(ConfigFor(0)); }

    /// Starts Redis (from redisConfigFile when given; a single node only) or empties the
    /// cluster, then a service with config pointed at it.
    void StartAll(BoardConfig config, const std::filesystem::path& redisConfigFile = {}) {
        std::string why;
        redis_ = std::make_unique<TestRedis>(directory_.Path() / "redis", redisConfigFile);
        ASSERT_TRUE(redis_->Ready(why)) << why;
        redis_->Configure(config);
        server_ = std::make_unique<BoardServer>(config);
        ASSERT_TRUE(server_->Start()) << "the board service cannot listen";
        http_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    }

    Player Register(const std::string& name) {
        const auto result = http_->Post("/v1/players", nlohmann::json{{"name", name}}.dump(), "application/json");
        // EXPECT, because ASSERT cannot be used in a function that returns a value; the caller
        // gets an empty Player.
        EXPECT_TRUE(result && result->status == 201);
        if (!result || result->status != 201) return {};
        const auto body = nlohmann::json::parse(result->body);
        return {body["id"], body["token"]};
    }

    /// Sends a signed request; the status and the JSON body.
    std::pair<int, nlohmann::json> Send(const SignedRequest& request) {
        const auto result =
            http_->Post(request.path.c_str(), request.headers, request.body, request.contentType.c_str());
        if (!result) return {0, {}};
        return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
    }

    std::pair<int, nlohmann::json> Get(const std::string& path) {
        const auto result = http_->Get(path.c_str());
        if (!result) return {0, {}};
        return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
    }

    std::pair<int, nlohmann::json> Submit(const Player& player, long long score, double seconds = 600,
                                          const std::string& name = "Ann") {
        return Send(Signed(player, "classic", Score(score, seconds, name)));
    }

    ScratchFolder directory_;
    std::unique_ptr<TestRedis> redis_;
    std::unique_ptr<BoardServer> server_;
    std::unique_ptr<httplib::Client> http_;
};

/// A plain TCP connection to the service from a chosen loopback address (all of 127.0.0.0/8
/// reaches loopback), for requests no HTTP client would send. Reads give up after 10 s.
class RawConnection {
public:
    RawConnection(int port, const char* source = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
        timeval limit{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }
    int Fd() const { return fd_; }
    /// False once the service has closed the connection.
    bool Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    /// The next answer's status and body; nothing when the connection closed or went quiet first.
    std::optional<std::pair<int, std::string>> ReadAnswer() {
        std::size_t headEnd = std::string::npos;
        while ((headEnd = received_.find("\r\n\r\n")) == std::string::npos) {
            if (!ReadMore()) return std::nullopt;
        }
        const std::string head = received_.substr(0, headEnd);
        const int status = std::atoi(head.substr(head.find(' ') + 1, 3).c_str());
        std::size_t length = 0;
        if (const std::size_t at = head.find("Content-Length: "); at != std::string::npos) {
            length = std::stoul(head.substr(at + 16));
        }
        while (received_.size() < headEnd + 4 + length) {
            if (!ReadMore()) return std::nullopt;
        }
        std::string body = received_.substr(headEnd + 4, length);
        received_.erase(0, headEnd + 4 + length);
        return std::make_pair(status, body);
    }
    /// Whether the service closed the connection (reads the rest of what it sent).
    bool ClosedByService() {
        while (ReadMore()) {}
        return closed_;
    }

private:
    bool ReadMore() {
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            received_.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        closed_ = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return false;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
};

/// The resident memory of this process in bytes (the service under test runs in it).
inline long long ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    }
    return 0;
}

}  // namespace board::testing
