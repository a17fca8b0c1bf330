// Load on the online board over loopback: N concurrent clients, each submitting signed scores
// and reading the top ten and its rank, against a vellix-board service in this process and a
// private redis-server. Bounded: 4,000 requests per run whatever N is. Also the Redis memory a
// board takes per 100,000 players. Run with stderr sent away (the service logs each request):
//   build/rel/bench/board_bench 2>/dev/null
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardServer.h"
#include "board/RedisProcess.h"
#include "protocol/BoardSignature.h"

namespace {

using platform::BoardSignature;
using Clock = std::chrono::steady_clock;

const std::string MasterKey = "bench-master-key-0123456789abcdef0123456789";
constexpr int RequestsPerRun = 4000;

struct Player {
    std::string id;
    std::string token;
};

/// Redis and the service, started once for every benchmark of the program.
struct Board {
    std::filesystem::path directory = std::filesystem::temp_directory_path() / ("vellix-board-bench-" + BoardSignature::RandomHex(6));
    std::unique_ptr<board::RedisProcess> redis;
    std::unique_ptr<board::BoardServer> server;

    Board() {
        redis = std::make_unique<board::RedisProcess>(directory);
        std::string why;
        if (!redis->Start(why)) throw std::runtime_error(why);
        board::BoardConfig config;
        config.port = 0;
        config.redisPort = redis->Port();
        config.masterKey = MasterKey;
        config.threads = 64;
        config.limits.playerRequestsPerMinute = 1'000'000;
        config.limits.addressRequestsPerMinute = 1'000'000;
        config.limits.registrationsPerAddressPerHour = 1'000'000;
        // Every client comes from loopback: one address, as many connections as it opens.
        config.limits.maxConnectionsPerAddress = config.limits.maxConnections;
        server = std::make_unique<board::BoardServer>(config);
        if (!server->Start()) throw std::runtime_error("the service cannot listen");
    }
    ~Board() {
        server.reset();
        redis.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    static Board& Shared() {
        static Board board;
        return board;
    }
};

Player Register(httplib::Client& http, int index) {
    const auto result = http.Post("/v1/players", nlohmann::json{{"name", "Bench " + std::to_string(index)}}.dump(), "application/json");
    if (!result || result->status != 201) return {};
    const auto body = nlohmann::json::parse(result->body);
    return {body["id"], body["token"]};
}

bool SubmitScore(httplib::Client& http, const Player& player, long long score) {
    const std::string path = "/v1/boards/classic/scores";
    const std::string body = nlohmann::json{{"submission", BoardSignature::RandomHex(16)}, {"score", score},
                                            {"seconds", 600}, {"name", "Bench"}}.dump();
    const long long now = static_cast<long long>(std::time(nullptr));
    const std::string nonce = BoardSignature::RandomHex(16);
    const httplib::Headers headers{
        {BoardSignature::PlayerHeader, player.id},
        {BoardSignature::TimestampHeader, std::to_string(now)},
        {BoardSignature::NonceHeader, nonce},
        {BoardSignature::SignatureHeader, BoardSignature::Sign(player.token, BoardSignature::SignedText("POST", path, now, nonce, body))}};
    const auto result = http.Post(path.c_str(), headers, body, "application/json");
    return result && result->status == 200;
}

bool Read(httplib::Client& http, const Player& player, int step) {
    const std::string path = step % 2 == 0 ? "/v1/boards/classic/top?n=10" : "/v1/boards/classic/players/" + player.id;
    const auto result = http.Get(path.c_str());
    return result && (result->status == 200 || result->status == 404);
}

double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

// N clients at once, each with its own connection-per-request client (as separate games are),
// alternating a signed submission with a read, until the run's requests are spent.
void BM_BoardLoad(benchmark::State& state) {
    Board& board = Board::Shared();
    const int clients = static_cast<int>(state.range(0));
    const int perClient = std::max(2, RequestsPerRun / clients);
    for (auto _ : state) {
        std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
        std::atomic<int> failures{0};
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                httplib::Client http("127.0.0.1", board.server->Port());
                http.set_connection_timeout(std::chrono::seconds(10));
                http.set_read_timeout(std::chrono::seconds(10));
                const Player player = Register(http, c);
                ready.fetch_add(1);
                while (!go.load()) std::this_thread::yield();
                auto& mine = latencies[static_cast<std::size_t>(c)];
                for (int step = 0; step < perClient; ++step) {
                    const auto start = Clock::now();
                    const bool ok = step % 2 == 0 ? SubmitScore(http, player, 100 + c + step) : Read(http, player, step / 2);
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (!ok) failures.fetch_add(1);
                }
            });
        }
        while (ready.load() < clients) std::this_thread::yield();
        const auto start = Clock::now();
        go = true;
        for (auto& thread : threads) thread.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::vector<double> all;
        for (const auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
        state.SetIterationTime(seconds);
        state.counters["requests"] = static_cast<double>(all.size());
        state.counters["req_per_s"] = static_cast<double>(all.size()) / seconds;
        state.counters["p50_ms"] = Percentile(all, 0.50);
        state.counters["p99_ms"] = Percentile(all, 0.99);
        state.counters["failures"] = failures.load();
    }
}
BENCHMARK(BM_BoardLoad)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

long long UsedMemory(board::RedisConnection& redis) {
    const std::string info = redis.Command({"INFO", "memory"}).text;
    const std::size_t at = info.find("used_memory:");
    return std::stoll(info.substr(at + 12));
}

// What 100,000 players leave in Redis through the service's own layout: a player hash each,
// and a best score on this month's board and the all-time one, with names and the submission
// ids kept for retries. Written in pipelined batches; the difference of INFO memory.
void BM_RedisMemoryPer100kPlayers(benchmark::State& state) {
    Board& board = Board::Shared();
    constexpr int players = 100'000;
    for (auto _ : state) {
        board::RedisConnection redis("127.0.0.1", board.redis->Port(), std::chrono::seconds(10));
        redis.Command({"FLUSHALL"});
        const long long before = UsedMemory(redis);
        const std::string season = board::BoardStore::SeasonOf(std::chrono::system_clock::now());
        for (int batch = 0; batch < players; batch += 1000) {
            std::vector<std::vector<std::string>> commands;
            for (int i = batch; i < batch + 1000; ++i) {
                const std::string id = BoardSignature::RandomHex(16);
                const std::string score = std::to_string(-(i % 50'000));
                const std::string name = "Player " + std::to_string(i);
                commands.push_back({"HSET", "player:{" + id + "}", "name", name, "created", "1798000000"});
                for (const std::string& s : {season, std::string("all")}) {
                    const std::string key = board::BoardStore::BoardKey("classic", s);
                    commands.push_back({"ZADD", key + ":scores", score, id});
                    commands.push_back({"HSET", key + ":names", id, name});
                    commands.push_back({"SET", key + ":sub:" + BoardSignature::RandomHex(16), season, "EX", "604800"});
                }
            }
            redis.Pipeline(commands);
        }
        const long long after = UsedMemory(redis);
        state.counters["bytes_per_100k_players"] = static_cast<double>(after - before);
        state.counters["bytes_per_player"] = static_cast<double>(after - before) / players;
        redis.Command({"FLUSHALL"});
    }
}
BENCHMARK(BM_RedisMemoryPer100kPlayers)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
