// The service's connections against hostile clients: slow ones, floods of headers and bodies,
// and requests sent back to back on one connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "tests/board/BoardTestKit.h"

namespace board::testing {
namespace {

// Each test starts the service with the bounds it exercises.
class BoardConnections : public BoardFixture {
protected:
    void SetUp() override {}
};

const std::string RegisterHead =
    "POST /v1/players HTTP/1.1\r\nHost: board\r\nContent-Type: application/json\r\nContent-Length: 14\r\n\r\n";
const std::string RegisterBody = R"({"name":"Ann"})";

TEST_F(BoardConnections, SlowClientsHoldNoThreadAndOneAddressHoldsFewConnections) {
    BoardConfig config = ConfigFor(0);
    config.threads = 2;
    config.limits.maxConnectionsPerAddress = 8;
    config.limits.requestTimeoutMs = 60000;
    config.limits.idleTimeoutMs = 60000;
    StartAll(config);
    http_->set_connection_timeout(10);
    http_->set_read_timeout(10);

    // 40 slow clients from one address; 8 are held, the rest are told at once.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server_->Port(), "127.0.0.2"));
        ASSERT_TRUE(slow.back()->Connected());
    }
    std::vector<pollfd> watched;
    for (const auto& connection : slow) watched.push_back({connection->Fd(), POLLIN, 0});
    auto answeredCount = [&] {
        ::poll(watched.data(), watched.size(), 0);
        int answered = 0;
        for (const auto& entry : watched) answered += (entry.revents & (POLLIN | POLLHUP)) != 0 ? 1 : 0;
        return answered;
    };
    ASSERT_TRUE(Eventually([&] { return answeredCount() >= 32; }));
    std::vector<RawConnection*> held;
    for (std::size_t i = 0; i < slow.size(); ++i) {
        if ((watched[i].revents & (POLLIN | POLLHUP)) == 0) {
            held.push_back(slow[i].get());
            continue;
        }
        const auto answer = slow[i]->ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->first, 429);
        EXPECT_EQ(nlohmann::json::parse(answer->second)["error"], "too_many_connections");
    }
    ASSERT_EQ(held.size(), 8u);

    // The held ones send their requests a byte at a time while other clients, more than the
    // service has threads, are answered in between.
    const std::string request = RegisterHead + RegisterBody;
    for (std::size_t at = 0; at < request.size(); ++at) {
        for (RawConnection* connection : held) ASSERT_TRUE(connection->Send(request.substr(at, 1)));
        if (at % 20 == 0) {
            const auto health = http_->Get("/v1/health");
            ASSERT_TRUE(health) << "a fast client waited behind the slow ones";
            EXPECT_EQ(health->status, 200);
        }
    }
    for (RawConnection* connection : held) {
        const auto answer = connection->ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->first, 201);
        EXPECT_TRUE(nlohmann::json::parse(answer->second).contains("token"));
    }
}

TEST_F(BoardConnections, ARequestThatDoesNotArriveInTimeIsCutOff) {
    BoardConfig config = ConfigFor(0);
    config.limits.requestTimeoutMs = 300;
    StartAll(config);
    RawConnection dribbler(server_->Port());
    ASSERT_TRUE(dribbler.Send("GET /v1/health HTTP/1.1\r\nX-Slow: "));
    // A byte every 20 ms keeps every read timeout happy; only the request's deadline ends it.
    bool cutOff = false;
    for (int i = 0; i < 500 && !cutOff; ++i) {
        cutOff = !dribbler.Send("a");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pollfd waiting{dribbler.Fd(), POLLIN, 0};
        cutOff = cutOff || ::poll(&waiting, 1, 0) > 0;
    }
    ASSERT_TRUE(cutOff);
    const auto answer = dribbler.ReadAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first, 408);
    EXPECT_TRUE(dribbler.ClosedByService());
}

// Sends prefix and then unit again and again up to limit bytes (or until the service closes),
// reading the answer meanwhile.
struct FloodResult {
    std::optional<std::pair<int, std::string>> answer;
    long long sent = 0;
    bool closed = false;
};

FloodResult Flood(int port, const std::string& prefix, const std::string& unit, long long limit) {
    RawConnection connection(port);
    FloodResult result;
    std::atomic<long long> sent{0};
    std::thread sender([&] {
        if (!connection.Send(prefix)) return;
        sent = static_cast<long long>(prefix.size());
        while (!unit.empty() && sent < limit && connection.Send(unit)) sent += static_cast<long long>(unit.size());
        ::shutdown(connection.Fd(), SHUT_WR);
    });
    result.answer = connection.ReadAnswer();
    result.closed = connection.ClosedByService();
    sender.join();
    result.sent = sent;
    return result;
}

TEST_F(BoardConnections, OversizedAndAmbiguousRequestsAreRefusedBeforeTheyAreRead) {
    StartAll(ConfigFor(0));
    constexpr long long MB = 1024 * 1024;
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'x') + "\r\n";
    const std::string post = "POST /v1/players HTTP/1.1\r\nHost: board\r\nContent-Type: application/json\r\n";
    struct Case {
        const char* what;
        std::string prefix;
        std::string unit;
        long long limit;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"200,000 headers (22 MB)", "GET /v1/health HTTP/1.1\r\nHost: board\r\n",
         "X-Flood-" + std::string(100, 'h') + ": 1\r\n", 22 * MB, 431, "headers_too_large"},
        {"one endless header line", "GET /v1/health HTTP/1.1\r\nX-Long: ", std::string(4096, 'v'), 22 * MB, 431,
         "headers_too_large"},
        {"an endless request line", "GET /v1/health?", std::string(4096, 'q'), 22 * MB, 414, "uri_too_long"},
        {"a 256 MB chunked body", post + "Transfer-Encoding: chunked\r\n\r\n", chunk, 256 * MB, 413, "body_too_large"},
        {"a 256 MB body announced", post + "Content-Length: 268435456\r\n\r\n", std::string(0x4000, 'x'), 256 * MB, 413,
         "body_too_large"},
        {"Content-Length beside chunked", post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "",
         0, 400, "bad_request"},
        {"two different lengths", post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", "", 0, 400,
         "bad_request"},
        {"a chunk size that is not hex", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "", 0, 400, "bad_chunk"},
        {"a chunk longer than it says", post + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", "", 0, 400,
         "bad_chunk"},
        {"a folded header", "GET /v1/health HTTP/1.1\r\nX-A: 1\r\n  folded\r\n\r\n", "", 0, 400, "bad_request"},
    };
    const long long before = ResidentBytes();
    for (const Case& test : cases) {
        const FloodResult result = Flood(server_->Port(), test.prefix, test.unit, test.limit);
        ASSERT_TRUE(result.answer) << test.what;
        EXPECT_EQ(result.answer->first, test.status) << test.what;
        EXPECT_EQ(nlohmann::json::parse(result.answer->second, nullptr, false).value("error", ""), test.error)
            << test.what;
        EXPECT_TRUE(result.closed) << test.what;
        if (test.limit > 0) {
            EXPECT_LT(result.sent, test.limit) << test.what << ": the service read it all";
        }
    }
    // Nothing was gathered: a body read in full would have cost hundreds of megabytes.
    EXPECT_LT(ResidentBytes() - before, 64 * MB);
    EXPECT_EQ(Get("/v1/health").first, 200);
}

TEST_F(BoardConnections, RequestsBackToBackAreEachReadWhole) {
    BoardConfig config = ConfigFor(0);
    config.limits.addressRequestsPerMinute = 3;
    StartAll(config);
    RawConnection connection(server_->Port());
    // A chunked body with an extension and a trailer, then a request right behind it.
    ASSERT_TRUE(connection.Send(
        "POST /v1/players HTTP/1.1\r\nHost: board\r\nContent-Type: application/json\r\n"
        "Transfer-Encoding: chunked\r\n\r\n6;note=1\r\n{\"name\r\n8\r\n\":\"Ann\"}\r\n0\r\nX-Trailer: 1\r\n\r\n"
        "GET /v1/health HTTP/1.1\r\nHost: board\r\n\r\n"));
    const auto registered = connection.ReadAnswer();
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->first, 201);
    const auto health = connection.ReadAnswer();
    ASSERT_TRUE(health);
    EXPECT_EQ(health->first, 200);
    // A client that waits for "100 Continue" before its body gets it.
    ASSERT_TRUE(
        connection.Send("POST /v1/players HTTP/1.1\r\nHost: board\r\nContent-Type: application/json\r\n"
                        "Expect: 100-continue\r\nContent-Length: 14\r\n\r\n"));
    const auto goOn = connection.ReadAnswer();
    ASSERT_TRUE(goOn);
    EXPECT_EQ(goOn->first, 100);
    ASSERT_TRUE(connection.Send(RegisterBody));
    const auto continued = connection.ReadAnswer();
    ASSERT_TRUE(continued);
    EXPECT_EQ(continued->first, 201);

    // Answers given before a body is looked at (the address's limit, then Redis gone) leave
    // nothing of it behind: the request after each is read as itself, not as a 400 made of the
    // old body.
    for (const char* what : {"rate limited", "storage gone"}) {
        if (std::string(what) == "storage gone") redis_->Single()->Stop();
        ASSERT_TRUE(connection.Send(RegisterHead + RegisterBody + "GET /v1/health HTTP/1.1\r\nHost: board\r\n\r\n"))
            << what;
        const int expected = std::string(what) == "storage gone" ? 503 : 429;
        for (int i = 0; i < 2; ++i) {
            const auto answer = connection.ReadAnswer();
            ASSERT_TRUE(answer) << what;
            EXPECT_EQ(answer->first, expected) << what;
        }
    }
}

// A socket with small buffers of its own, so that a client that reads nothing soon holds up the
// service's answers to it.
int SmallBufferedConnection(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(BoardConnections, AClientThatReadsNothingHoldsUpNoOtherClient) {
    BoardConfig config = ConfigFor(0);
    config.threads = 1;  // every connection on the one loop thread
    config.limits.addressRequestsPerMinute = 1'000'000;
    StartAll(config);
    const int reader = SmallBufferedConnection(server_->Port());
    ASSERT_GE(reader, 0);
    // Requests back to back and no answer read, until the service stops reading them: its answers
    // to this client wait for the client to take them.
    const std::string request = "GET /v1/nowhere HTTP/1.1\r\nHost: board\r\n\r\n";
    std::string pending;
    long long sent = 0;
    for (long long offered = 0; offered < 16 << 20;) {
        if (pending.empty()) {
            pending = request;
            ++sent;
        }
        const ssize_t n = ::send(reader, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            offered += n;
            pending.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        ASSERT_TRUE(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        pollfd writable{reader, POLLOUT, 0};
        if (::poll(&writable, 1, 1000) == 0) break;  // the service has stopped reading
    }

    // Another client is answered meanwhile, on the same loop thread.
    http_->set_read_timeout(60);
    const auto health = http_->Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);

    // And the one that read nothing gets every answer once it reads: its connection was waited
    // for, not given up.
    long long answered = 0;
    std::string tail;
    char buffer[65536];
    while (answered < sent) {
        if (!pending.empty()) {
            const ssize_t n = ::send(reader, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
        }
        pollfd readable{reader, POLLIN, 0};
        ASSERT_GT(::poll(&readable, 1, 10000), 0) << answered << " of " << sent << " answered";
        const ssize_t n = ::recv(reader, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0) << "closed after " << answered << " of " << sent << " answers";
        tail.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t at = tail.find("HTTP/1.1 "); at != std::string::npos; at = tail.find("HTTP/1.1 ", at + 1))
            ++answered;
        tail.erase(0, tail.size() > 8 ? tail.size() - 8 : 0);
    }
    EXPECT_EQ(answered, sent);
    ::close(reader);
}

}  // namespace
}  // namespace board::testing
