// Load on the online board over loopback, beside a peer: N concurrent clients, each submitting
// signed scores and reading the top ten and its own rank, against a vellix-board service in this
// process on a private redis-server; and the same clients against a minimal cpp-httplib server
// that answers the same routes from memory (TCP_NODELAY on, a thread per connection up to 128, kept
// connections without a request cap), which is what the HTTP side alone can do on this machine.
// The service runs a loop thread per server core but one, which its Redis has.
// Each runs with kept connections (as the game's client) and with a new connection per request.
// Also: Redis round trips per request (from INFO commandstats), Redis's CPU time per request and
// how busy its busiest node was (INFO cpu), the writes one board's slot can
// take, and the Redis memory per player and per submission marker. Run with stderr sent away
// (the service logs each request):
//   build/release/bench/board_bench 2>/dev/null
// On a shared machine, give the servers (the service with its Redis, or the peer) and the
// clients cores of their own, so that neither takes the other's:
//   VELLIX_BENCH_SERVER_CPUS=4-7 VELLIX_BENCH_CLIENT_CPUS=8-9 taskset -c 4-9 build/release/bench/board_bench
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/LoadClients.h"
#include "board/BoardServer.h"
#include "board/RedisCluster.h"
#include "board/RedisClusterProcess.h"
#include "board/RedisPool.h"
#include "board/RedisProcess.h"
#include "protocol/BoardSignature.h"

namespace {

using platform::BoardSignature;
using Clock = std::chrono::steady_clock;

const std::string MasterKey = "bench-master-key-0123456789abcdef0123456789";
// The peer's threads: cpp-httplib holds one per connection.
constexpr int PeerThreads = 128;

// The cores named by an environment variable ("4-7" or "4,5,8-9"); empty when it is not set.
cpu_set_t CoresOf(const char* variable, bool& given) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const char* text = std::getenv(variable);
    given = text != nullptr && *text != '\0';
    if (!given) return cores;
    std::string list = text;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string part = list.substr(at, comma - at);
        const std::size_t dash = part.find('-');
        const int first = std::stoi(part.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        for (int core = first; core <= last; ++core) CPU_SET(core, &cores);
        at = comma + 1;
    }
    return cores;
}

// Runs make with the calling thread on the servers' cores, so that the threads and processes it
// starts (the service's, Redis, the peer's) stay there; then the thread goes back.
template <typename Make>
void OnServerCores(Make&& make) {
    bool given = false;
    const cpu_set_t cores = CoresOf("VELLIX_BENCH_SERVER_CPUS", given);
    cpu_set_t before;
    pthread_getaffinity_np(pthread_self(), sizeof before, &before);
    if (given) pthread_setaffinity_np(pthread_self(), sizeof cores, &cores);
    make();
    if (given) pthread_setaffinity_np(pthread_self(), sizeof before, &before);
}

void MoveToClientCores() {
    bool given = false;
    const cpu_set_t cores = CoresOf("VELLIX_BENCH_CLIENT_CPUS", given);
    if (given) pthread_setaffinity_np(pthread_self(), sizeof cores, &cores);
}

int ServiceLoops() {
    if (const char* loops = std::getenv("VELLIX_BENCH_LOOPS")) return std::atoi(loops);
    bool given = false;
    const cpu_set_t cores = CoresOf("VELLIX_BENCH_SERVER_CPUS", given);
    return given ? std::max(1, CPU_COUNT(&cores) - 1) : 3;
}

// What one registration returns. The id travels in a request header, while the token is only the
// signing key and is not itself sent with a score.
struct Player {
    std::string id;
    std::string token;
};

// The service's settings in the benchmark: limits out of the way of one machine's clients.
board::BoardConfig ServiceConfig() {
    board::BoardConfig config;
    config.port = 0;
    config.masterKey = MasterKey;
    // The service's loop threads, one per server core (the peer holds a thread per connection).
    config.threads = ServiceLoops();
    config.limits.playerRequestsPerMinute = 1'000'000;
    config.limits.addressRequestsPerMinute = 1'000'000;
    config.limits.registrationsPerAddressPerHour = 1'000'000;
    // Every client comes from loopback: one address, as many connections as it opens.
    config.limits.maxConnectionsPerAddress = config.limits.maxConnections;
    // Bare scores, applied at once (a board that does not ask for replays), as before replays
    // were verified: what is measured is the service's own path, not the verifiers'.
    config.verification.required = false;
    return config;
}

/// Redis and the service, started once for every benchmark of the program: on one Redis node,
/// or on a cluster of six (three masters, each with a replica, writes acknowledged once the
/// replica holds them, as the service runs on a cluster).
struct Board {
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("vellix-board-bench-" + BoardSignature::RandomHex(6));
    std::unique_ptr<board::RedisProcess> redis;
    std::unique_ptr<board::RedisClusterProcess> cluster;
    std::unique_ptr<board::BoardServer> server;

    explicit Board(bool onCluster) {
        OnServerCores([&] { Start(onCluster); });
    }
    void Start(bool onCluster) {
        board::BoardConfig config = ServiceConfig();
        std::string why;
        if (onCluster) {
            cluster = std::make_unique<board::RedisClusterProcess>(directory);
            if (!cluster->Start(why)) throw std::runtime_error(why);
            config.redisCluster = cluster->Seeds();
        } else {
            redis = std::make_unique<board::RedisProcess>(directory);
            if (!redis->Start(why)) throw std::runtime_error(why);
            config.redisPort = redis->Port();
        }
        server = std::make_unique<board::BoardServer>(config);
        if (!server->Start()) throw std::runtime_error("the service cannot listen");
    }
    ~Board() {
        server.reset();
        redis.reset();
        cluster.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    /// The Redis nodes, "host:port".
    std::vector<std::string> Nodes() const {
        return cluster ? cluster->Seeds() : std::vector<std::string>{"127.0.0.1:" + std::to_string(redis->Port())};
    }
    static Board& Shared() {
        static Board board(false);
        return board;
    }
    static Board& OnCluster() {
        static Board board(true);
        return board;
    }
};

// This version of cpp-httplib listens with a backlog of 5 and offers no setting for it, so that
// new connections arriving together are dropped and retried a second later. Listening again on
// its socket with the backlog the service uses (Linux takes the new one) gives the peer the same
// room for connections as the service.
void WidenBacklog(int port) {
    for (int fd = 3; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t length = sizeof listening;
        sockaddr_in bound{};
        socklen_t boundLength = sizeof bound;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || listening == 0) continue;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0) continue;
        if (bound.sin_family == AF_INET && ntohs(bound.sin_port) == port) ::listen(fd, SOMAXCONN);
    }
}

/// The peer: cpp-httplib at its cheapest correct settings, the service's routes answered with
/// bodies of the service's size and shape, from memory.
struct Peer {
    httplib::Server http;
    std::thread thread;
    int port = 0;

    Peer() {
        OnServerCores([this] { Start(); });
    }
    void Start() {
        http.new_task_queue = [] { return new httplib::ThreadPool(PeerThreads); };
        http.set_tcp_nodelay(true);
        http.set_keep_alive_max_count(1'000'000);
        const std::string submitted = R"({"accepted":true,"duplicate":false,"season":"2027-01","best":1234,"rank":17})";
        nlohmann::json entries = nlohmann::json::array();
        for (int i = 0; i < 10; ++i) {
            entries.push_back(
                {{"rank", i + 1}, {"player", std::string(32, 'a')}, {"name", "Bench"}, {"score", 1000 - i}});
        }
        const std::string top =
            nlohmann::json{{"board", "classic"}, {"season", "2027-01"}, {"start", 0}, {"entries", entries}}.dump();
        const std::string rank = nlohmann::json{{"board", "classic"}, {"season", "2027-01"}, {"rank", 5},
                                                {"score", 995},       {"name", "Bench"},     {"neighbours", entries}}
                                     .dump();
        http.Post("/v1/players", [](const httplib::Request&, httplib::Response& response) {
            response.status = 201;
            response.set_content(
                nlohmann::json{{"id", BoardSignature::RandomHex(16)}, {"token", std::string(64, 'f')}}.dump(),
                "application/json");
        });
        http.Post(R"(/v1/boards/([a-z0-9-]{1,32})/scores)",
                  [submitted](const httplib::Request&, httplib::Response& response) {
                      response.set_content(submitted, "application/json");
                  });
        http.Get(R"(/v1/boards/([a-z0-9-]{1,32})/top)", [top](const httplib::Request&, httplib::Response& response) {
            response.set_content(top, "application/json");
        });
        http.Get(R"(/v1/boards/([a-z0-9-]{1,32})/players/([0-9a-f]{32}))",
                 [rank](const httplib::Request&, httplib::Response& response) {
                     response.set_content(rank, "application/json");
                 });
        port = http.bind_to_any_port("127.0.0.1");
        WidenBacklog(port);
        thread = std::thread([this] { http.listen_after_bind(); });
        for (int i = 0; i < 2000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Peer() {
        http.stop();
        thread.join();
    }
    static Peer& Shared() {
        static Peer peer;
        return peer;
    }
};

Player Register(httplib::Client& http, int index) {
    const auto result =
        http.Post("/v1/players", nlohmann::json{{"name", "Bench " + std::to_string(index)}}.dump(), "application/json");
    if (!result || result->status != 201) return {};
    const auto body = nlohmann::json::parse(result->body);
    return {body["id"], body["token"]};
}

// A signed submission of score, as the game's client sends it.
bench::LoadClients::Request Submission(const Player& player, long long score) {
    const std::string path = "/v1/boards/classic/scores";
    const std::string body = nlohmann::json{
        {"submission", BoardSignature::RandomHex(16)},
        {"score", score},
        {"seconds", 600},
        {"name", "Bench"}}.dump();
    const long long now = static_cast<long long>(std::time(nullptr));
    const std::string nonce = BoardSignature::RandomHex(16);
    const std::string signature =
        BoardSignature::Sign(player.token, BoardSignature::SignedText("POST", path, now, nonce, body));
    std::string head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += std::string(BoardSignature::PlayerHeader) + ": " + player.id + "\r\n";
    head += std::string(BoardSignature::TimestampHeader) + ": " + std::to_string(now) + "\r\n";
    head += std::string(BoardSignature::NonceHeader) + ": " + nonce + "\r\n";
    head += std::string(BoardSignature::SignatureHeader) + ": " + signature + "\r\n";
    return {head, body};
}

// A read: the top ten on even steps, the player's rank on odd ones.
bench::LoadClients::Request Reading(const Player& player, int step) {
    const std::string path = step % 2 == 0 ? "/v1/boards/classic/top?n=10" : "/v1/boards/classic/players/" + player.id;
    return {"GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n", ""};
}

// How many client threads drive the connections: one per client core when they are named.
int ClientThreads() {
    bool given = false;
    const cpu_set_t cores = CoresOf("VELLIX_BENCH_CLIENT_CPUS", given);
    return given ? CPU_COUNT(&cores) : 4;
}

// Picks the value at the rounded-down rank without a full sort: for 4,000 values and 0.99, 0.99 *
// 3999 = 3959.01 gives index 3959. It reorders the caller's vector, which does not disturb a later
// call for another fraction.
double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

// The Redis commands the service sent itself, on every node: its scripts and its plain
// commands, not the commands its scripts run inside Redis (which INFO counts too).
long long ClientCommands(const Board& board) {
    long long total = 0;
    for (const auto& node : board.Nodes()) {
        const auto address = board::RedisCluster::SplitAddress(node);
        board::RedisConnection redis(address->first, address->second, std::chrono::seconds(10));
        const std::string info = redis.Command({"INFO", "commandstats"}).text;
        for (const char* name : {"evalsha", "eval", "ping", "wait", "role", "asking", "cluster"}) {
            const std::string field = std::string("cmdstat_") + name + ":calls=";
            const std::size_t at = info.find(field);
            if (at != std::string::npos) total += std::stoll(info.substr(at + field.size()));
        }
    }
    return total;
}

// The CPU time each Redis node has used so far (its own user and system time), in seconds.
std::vector<double> RedisCpuSeconds(const Board& board) {
    std::vector<double> seconds;
    for (const auto& node : board.Nodes()) {
        const auto address = board::RedisCluster::SplitAddress(node);
        board::RedisConnection redis(address->first, address->second, std::chrono::seconds(10));
        const std::string info = redis.Command({"INFO", "cpu"}).text;
        double used = 0;
        for (const char* name : {"used_cpu_sys:", "used_cpu_user:"}) {
            const std::size_t at = info.find(name);
            if (at != std::string::npos) used += std::stod(info.substr(at + std::strlen(name)));
        }
        seconds.push_back(used);
    }
    return seconds;
}

// N clients at once, alternating a signed submission with a read (the top ten, then the
// player's rank), until the run's requests are spent. Kept connections (range 1 = 1) as the
// game's client holds them, or a new connection per request (as separate games arriving).
void RunClients(benchmark::State& state, int port, const Board* board) {
    const int clients = static_cast<int>(state.range(0));
    const bool keepAlive = state.range(1) == 1;
    const int requests = keepAlive ? 40'000 : 8'000;
    const int perClient = std::max(4, requests / clients);
    std::vector<Player> players;
    httplib::Client http("127.0.0.1", port);
    for (int c = 0; c < clients; ++c) players.push_back(Register(http, c));
    for (auto _ : state) {
        auto make = [&](int client, int step) {
            const Player& player = players[static_cast<std::size_t>(client)];
            return step % 2 == 0 ? Submission(player, 100 + client + step) : Reading(player, step / 2);
        };
        auto ok = [](int status) { return status == 200 || status == 404; };
        // A first read by every client, so that both servers are warm before the clock starts.
        bench::LoadClients(
            port, clients, 1, keepAlive, ClientThreads(),
            [&](int client, int) { return Reading(players[static_cast<std::size_t>(client)], 0); }, ok)
            .Run(MoveToClientCores);
        const long long commandsBefore = board != nullptr ? ClientCommands(*board) : 0;
        const std::vector<double> cpuBefore = board != nullptr ? RedisCpuSeconds(*board) : std::vector<double>{};
        auto result =
            bench::LoadClients(port, clients, perClient, keepAlive, ClientThreads(), make, ok).Run(MoveToClientCores);
        auto& all = result.latenciesMs;
        state.SetIterationTime(result.seconds);
        state.counters["req_per_s"] = static_cast<double>(all.size()) / result.seconds;
        state.counters["p50_ms"] = Percentile(all, 0.50);
        state.counters["p99_ms"] = Percentile(all, 0.99);
        state.counters["failures"] = result.failures;
        if (board != nullptr) {
            state.counters["redis_trips_per_req"] =
                static_cast<double>(ClientCommands(*board) - commandsBefore) / static_cast<double>(all.size());
            // Redis's own CPU time for the run: per request over every node, and the busiest
            // node's share of its one core (near 1, that node sets the pace).
            const std::vector<double> cpuAfter = RedisCpuSeconds(*board);
            double total = 0;
            double busiest = 0;
            for (std::size_t node = 0; node < cpuAfter.size() && node < cpuBefore.size(); ++node) {
                total += cpuAfter[node] - cpuBefore[node];
                busiest = std::max(busiest, cpuAfter[node] - cpuBefore[node]);
            }
            state.counters["redis_cpu_us_per_req"] = total * 1e6 / static_cast<double>(all.size());
            state.counters["redis_busiest_core"] = busiest / result.seconds;
        }
    }
}

void BM_Service(benchmark::State& state) { RunClients(state, Board::Shared().server->Port(), &Board::Shared()); }
void BM_ServiceOnCluster(benchmark::State& state) {
    RunClients(state, Board::OnCluster().server->Port(), &Board::OnCluster());
}
void BM_Peer(benchmark::State& state) { RunClients(state, Peer::Shared().port, nullptr); }

// Service and peer in turns at each size, so that both meet the same state of the machine.
void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"clients", "keepalive"});
    for (const int keepAlive : {1, 0}) {
        for (const int clients : {10, 100, 1000}) benchmark->Args({clients, keepAlive});
    }
    benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Peer)->Apply(Sizes);
BENCHMARK(BM_Service)->Apply(Sizes);
BENCHMARK(BM_ServiceOnCluster)->Apply(Sizes);

// What one board's slot takes: submissions of distinct players to one board from 64 threads
// straight through the store (no HTTP), each one script on the board's slot, so one Redis
// master runs them all. On one node (where = 0), and on the cluster's master of the board
// without (1) and with (2) the wait for its replica that the service makes there. Past this a
// board must be split over several slots.
void BM_OneBoardSlotWrites(benchmark::State& state) {
    const int where = static_cast<int>(state.range(0));
    Board& board = where == 0 ? Board::Shared() : Board::OnCluster();
    constexpr int threadsCount = 64;
    constexpr int perThread = 1'000;
    for (auto _ : state) {
        std::unique_ptr<board::RedisClient> redis;
        if (where == 0) {
            redis = std::make_unique<board::RedisPool>("127.0.0.1", board.redis->Port(), std::chrono::seconds(10));
        } else {
            redis = std::make_unique<board::RedisCluster>(board.Nodes(), std::chrono::seconds(10), "",
                                                          std::chrono::seconds(10));
        }
        board::StoreOptions options;
        options.replicasToWait = where == 2 ? 1 : 0;
        board::BoardStore store(*redis, options);
        std::atomic<int> unacknowledged{0};
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (int t = 0; t < threadsCount; ++t) {
            threads.emplace_back([&, t] {
                MoveToClientCores();
                for (int i = 0; i < perThread; ++i) {
                    const auto outcome =
                        store.Submit("slot-bench", BoardSignature::RandomHex(16), BoardSignature::RandomHex(16),
                                     "Bench", t * perThread + i, std::chrono::system_clock::now());
                    if (!outcome.replicated) ++unacknowledged;
                }
            });
        }
        for (auto& thread : threads) thread.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["submissions_per_s"] = threadsCount * perThread / seconds;
        state.counters["unacknowledged"] = unacknowledged.load();
    }
}
BENCHMARK(BM_OneBoardSlotWrites)
    ->ArgName("where")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The colon in the search text keeps it from matching longer field names such as
// used_memory_human; 12 is the length of that text, and stoll stops at the line's end.
long long UsedMemory(board::RedisConnection& redis) {
    const std::string info = redis.Command({"INFO", "memory"}).text;
    const std::size_t at = info.find("used_memory:");
    return std::stoll(info.substr(at + 12));
}

// What players leave in Redis through the service's own scripts: 100,000 players registered,
// each with one score (a line on this month's board and the all-time one, with names, and one
// submission marker); then one more submission each that does not beat the score, which adds
// only its marker. The differences of INFO used_memory.
void BM_RedisMemory(benchmark::State& state) {
    Board& board = Board::Shared();
    constexpr int players = 100'000;
    constexpr int threadsCount = 16;
    for (auto _ : state) {
        board::RedisPool pool("127.0.0.1", board.redis->Port(), std::chrono::seconds(10));
        board::BoardStore store(pool);
        board::RedisConnection redis("127.0.0.1", board.redis->Port(), std::chrono::seconds(10));
        redis.Command({"FLUSHALL"});
        std::vector<std::string> ids(players);
        auto inParallel = [&](auto&& work) {
            std::vector<std::thread> threads;
            for (int t = 0; t < threadsCount; ++t) {
                threads.emplace_back([&, t] {
                    MoveToClientCores();
                    for (int i = t; i < players; i += threadsCount) work(i);
                });
            }
            for (auto& thread : threads) thread.join();
        };
        const long long empty = UsedMemory(redis);
        inParallel([&](int i) {
            ids[static_cast<std::size_t>(i)] = store.RegisterPlayer("Player " + std::to_string(i)).value_or("");
            store.Submit("classic", BoardSignature::RandomHex(16), ids[static_cast<std::size_t>(i)],
                         "Player " + std::to_string(i), 1000 + i % 50'000, std::chrono::system_clock::now());
        });
        const long long withPlayers = UsedMemory(redis);
        inParallel([&](int i) {
            store.Submit("classic", BoardSignature::RandomHex(16), ids[static_cast<std::size_t>(i)],
                         "Player " + std::to_string(i), 1, std::chrono::system_clock::now());
        });
        const long long withMarkers = UsedMemory(redis);
        state.counters["bytes_per_player"] = static_cast<double>(withPlayers - empty) / players;
        state.counters["bytes_per_marker"] = static_cast<double>(withMarkers - withPlayers) / players;
        redis.Command({"FLUSHALL"});
    }
}
BENCHMARK(BM_RedisMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
