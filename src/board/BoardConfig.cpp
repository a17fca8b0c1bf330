/*
 * Builds the service's settings from defaults, a JSON file, command-line flags and environment
 * variables, and refuses values out of range. FromFile fills a fresh config section by section,
 * checks it and then checks the file's mode if it holds a secret. FromCommandLine starts from that
 * result, lays the given flags over it, checks the ranges again and takes the secrets from the
 * environment last. Problems inside travel as ConfigError; FromCommandLine turns them into a
 * message and an exit code.
 */
#include "board/BoardConfig.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "board/CorsPolicy.h"

namespace board {
namespace {

// Counted in characters of the text as given, not in decoded bytes: 31 are refused, 32 pass.
constexpr std::size_t MinimumMasterKeyLength = 32;

// Copies one key into target if it is present. An absent key leaves target alone, which is how the
// defaults already in the config survive; a present key of the wrong type, null included, throws a
// ConfigError naming the key.
template <typename T>
void Read(const nlohmann::json& object, const char* key, T& target) {
    if (!object.contains(key)) return;
    try {
        target = object.at(key).get<T>();
    } catch (const nlohmann::json::exception&) {
        throw ConfigError(std::string("config key \"") + key + "\" has the wrong type");
    }
}

// Copies values without judging them; CheckRanges does that once the whole config is filled. A new
// limit needs a line here and usually a range there.
void ReadLimits(const nlohmann::json& object, BoardLimits& limits) {
    Read(object, "max_body_bytes", limits.maxBodyBytes);
    Read(object, "max_header_bytes", limits.maxHeaderBytes);
    Read(object, "max_headers", limits.maxHeaders);
    Read(object, "request_timeout_ms", limits.requestTimeoutMs);
    Read(object, "idle_timeout_ms", limits.idleTimeoutMs);
    Read(object, "max_connections", limits.maxConnections);
    Read(object, "max_connections_per_address", limits.maxConnectionsPerAddress);
    Read(object, "player_requests_per_minute", limits.playerRequestsPerMinute);
    Read(object, "address_requests_per_minute", limits.addressRequestsPerMinute);
    Read(object, "registrations_per_address_per_hour", limits.registrationsPerAddressPerHour);
    Read(object, "points_per_second", limits.pointsPerSecond);
    Read(object, "points_base", limits.pointsBase);
    Read(object, "max_run_seconds", limits.maxRunSeconds);
    Read(object, "timestamp_window_seconds", limits.timestampWindowSeconds);
    Read(object, "max_top", limits.maxTop);
    Read(object, "max_around", limits.maxAround);
    // Older config files gave the submission memory in days.
    int days = 0;
    Read(object, "submission_memory_days", days);
    // Two days become 48 hours. The hours key is read after this, so it wins when a file gives
    // both; a days value of 0 or less changes nothing.
    if (days > 0) limits.submissionMemoryHours = days * 24;
    Read(object, "submission_memory_hours", limits.submissionMemoryHours);
    Read(object, "months_kept", limits.monthsKept);
    Read(object, "top_cache_ms", limits.topCacheMs);
}

void ReadVerification(const nlohmann::json& object, VerificationSettings& verification) {
    Read(object, "required", verification.required);
    Read(object, "max_replay_body_bytes", verification.maxReplayBodyBytes);
    Read(object, "refusals_allowed", verification.refusalsAllowed);
    Read(object, "replays_kept", verification.replaysKept);
    Read(object, "pending_days", verification.pendingDays);
    Read(object, "simulations", verification.simulations);
}

// Throws a ConfigError at the first value out of range, so one problem is reported at a time. It
// changes nothing in the config. When a file and flags are both used it runs twice, once on the
// file alone and once on the merged result, so a file with port 0 is refused even if --port 8080
// is given.
void CheckRanges(const BoardConfig& config) {
    const BoardLimits& l = config.limits;
    auto require = [](bool ok, const char* what) {
        if (!ok) throw ConfigError(std::string("config value out of range: ") + what);
    };
    require(config.port > 0 && config.port < 65536, "port");
    require(config.redisPort > 0 && config.redisPort < 65536, "redis port");
    require(config.threads >= 1 && config.threads <= 1024, "threads (1..1024)");
    require(config.redisTimeoutMs >= 10, "redis timeout_ms (>= 10)");
    require(!config.boards.empty(), "boards (at least one)");
    // A board's name is part of its paths and of its keys' hash tag: only what the paths take.
    for (const auto& board : config.boards) {
        // The search finds no character outside the allowed set when the name is good: "week-1"
        // passes, while "Week 1" fails on its capital letter and its space.
        require(!board.empty() && board.size() <= 32 &&
                    board.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == std::string::npos,
                "boards (names of 1 to 32 of a-z, 0-9 and '-')");
    }
    // The shift binds tighter than the comparison, so the upper bound is 1 << 20, or 1048576.
    require(l.maxBodyBytes >= 256 && l.maxBodyBytes <= 1 << 20, "max_body_bytes (256..1048576)");
    require(l.maxHeaderBytes >= 1024 && l.maxHeaderBytes <= 1 << 20, "max_header_bytes (1024..1048576)");
    require(l.maxHeaders >= 8 && l.maxHeaders <= 1000, "max_headers (8..1000)");
    require(l.requestTimeoutMs >= 100 && l.requestTimeoutMs <= 600000, "request_timeout_ms (100..600000)");
    require(l.idleTimeoutMs >= 100 && l.idleTimeoutMs <= 600000, "idle_timeout_ms (100..600000)");
    require(l.maxConnections >= 1 && l.maxConnections <= 1 << 20, "max_connections (1..1048576)");
    // Bounded by the total, so lowering max_connections alone can make this check fail: with a
    // total of 50, a per-address limit of 64 is refused.
    require(l.maxConnectionsPerAddress >= 1 && l.maxConnectionsPerAddress <= l.maxConnections,
            "max_connections_per_address (1..max_connections)");
    require(l.playerRequestsPerMinute >= 1 && l.addressRequestsPerMinute >= 1, "requests per minute (>= 1)");
    require(l.registrationsPerAddressPerHour >= 1, "registrations_per_address_per_hour (>= 1)");
    require(
        l.pointsPerSecond >= 0 && l.pointsPerSecond <= 1'000'000 && l.pointsBase >= 0 && l.pointsBase <= 1'000'000'000,
        "points_per_second / points_base");
    require(l.maxRunSeconds > 0 && l.maxRunSeconds <= 7 * 86400, "max_run_seconds (0..604800]");
    require(l.timestampWindowSeconds >= 10 && l.timestampWindowSeconds <= 3600, "timestamp_window_seconds (10..3600)");
    require(l.maxTop >= 1 && l.maxTop <= 1000 && l.maxAround >= 0 && l.maxAround <= 100, "max_top / max_around");
    // The range is in hours; the upper end is 3650 days, so the older days key may go up to 3650.
    require(l.submissionMemoryHours >= 1 && l.submissionMemoryHours <= 24 * 3650, "submission_memory_hours (1..87600)");
    require(l.monthsKept >= 0 && l.monthsKept <= 1200, "months_kept (0..1200)");
    require(l.topCacheMs >= 0 && l.topCacheMs <= 60'000, "top_cache_ms (0..60000)");
    const VerificationSettings& v = config.verification;
    // Below max_body_bytes it changes nothing: the replay route takes the larger of the two.
    require(v.maxReplayBodyBytes >= 256 && v.maxReplayBodyBytes <= 16 << 20,
            "verification max_replay_body_bytes (256..16777216)");
    require(v.refusalsAllowed >= 1 && v.refusalsAllowed <= 1000, "verification refusals_allowed (1..1000)");
    require(v.replaysKept >= 1 && v.replaysKept <= 10000, "verification replays_kept (1..10000)");
    require(v.pendingDays >= 1 && v.pendingDays <= 365, "verification pending_days (1..365)");
    require(config.redisFailoverWaitMs >= 0 && config.redisFailoverWaitMs <= 600'000,
            "redis failover_wait_ms (0..600000)");
    require(config.redisReplicasToWait >= -1 && config.redisReplicasToWait <= 16, "redis replicas_to_wait (-1..16)");
    require(config.redisReplicaWaitMs >= 1 && config.redisReplicaWaitMs <= 60'000, "redis replica_wait_ms (1..60000)");
    for (const auto& node : config.redisCluster) {
        // The last colon splits host from port, so a host that itself contains colons stays whole.
        const std::size_t colon = node.find_last_of(':');
        // Requires a non-empty host and one to five digits after the colon; the 6 counts the colon
        // too. For "redis-1:6379" the size is 12 and the colon is at 7, so 5 passes;
        // "redis-1:123456" gives 7 and is refused.
        const bool ok = colon != std::string::npos && colon > 0 && colon + 1 < node.size() &&
                        node.size() - colon <= 6 &&
                        node.find_first_not_of("0123456789", colon + 1) == std::string::npos;
        require(ok, "redis cluster (each node as host:port)");
    }
    // Throws by itself instead of through require, so the message can quote the origin that
    // failed.
    for (const std::string& origin : config.allowedOrigins) {
        if (!CorsPolicy::ValidOrigin(origin)) {
            throw ConfigError("allowed origin '" + origin + "' is not http(s)://host[:port] with nothing after it");
        }
    }
}

}  // namespace

// Returns a config whose absent keys keep their defaults and whose ranges are checked. It does not
// ask for a master key, so a file without one still loads, as BoardAdmin needs when it reads the
// same file.
BoardConfig BoardConfig::FromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ConfigError("cannot read config file " + path);
    struct stat status {};
    const bool statusKnown = ::stat(path.c_str(), &status) == 0;
    nlohmann::json root;
    try {
        // The library's parse error is turned into a ConfigError, the type that callers catch.
        root = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw ConfigError("config file " + path + " is not valid JSON: " + error.what());
    }
    // Without this an array or a bare number would look like an object with no keys, and the
    // defaults would be used without a word.
    if (!root.is_object()) throw ConfigError("config file " + path + " must hold one JSON object");
    BoardConfig config;
    // The contains test comes first because operator[] on a non-const object would insert a null
    // entry for a missing section.
    if (root.contains("listen")) {
        Read(root["listen"], "address", config.listenAddress);
        Read(root["listen"], "port", config.port);
    }
    if (root.contains("redis")) {
        Read(root["redis"], "host", config.redisHost);
        Read(root["redis"], "port", config.redisPort);
        Read(root["redis"], "timeout_ms", config.redisTimeoutMs);
        Read(root["redis"], "password", config.redisPassword);
        Read(root["redis"], "cluster", config.redisCluster);
        Read(root["redis"], "failover_wait_ms", config.redisFailoverWaitMs);
        Read(root["redis"], "replicas_to_wait", config.redisReplicasToWait);
        Read(root["redis"], "replica_wait_ms", config.redisReplicaWaitMs);
    }
    Read(root, "threads", config.threads);
    Read(root, "master_key", config.masterKey);
    Read(root, "boards", config.boards);
    Read(root, "trusted_proxy", config.trustedProxy);
    Read(root, "allowed_origins", config.allowedOrigins);
    if (root.contains("limits")) ReadLimits(root["limits"], config.limits);
    if (root.contains("verification")) ReadVerification(root["verification"], config.verification);
    CheckRanges(config);
    // As ssh does with a private key: a file holding a secret that others may read is refused,
    // since the secret must be taken as known.
    const bool holdsSecret = !config.masterKey.empty() || !config.redisPassword.empty();
    // The mask 077 picks out the group and other bits: mode 0640 leaves 040 and is refused, 0600
    // leaves 0 and passes. Any such bit counts, not just the read ones.
    if (holdsSecret && statusKnown && (status.st_mode & 077) != 0) {
        char mode[8];
        // Masking with 07777 drops the file type bits, so the operator sees four octal digits such
        // as 0640, which fit the buffer with their terminator.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        throw ConfigError("config file " + path + " holds a secret (master_key or redis.password) but its mode " +
                          mode + " lets others read it; make it private to the service: chmod 600 " + path);
    }
    return config;
}

// Returns the finished config, or nothing with exitCode set; on success exitCode is left as it
// was. A help request also returns nothing, with code 0, so the caller must test the result and
// not the code.
std::optional<BoardConfig> BoardConfig::FromCommandLine(int argc, char** argv, int& exitCode) {
    CLI::App app{
        "vellix-board: the online leaderboard service of Vellix, on Redis.\n"
        "The master key comes from the config file's \"master_key\" or $VELLIX_BOARD_MASTER_KEY."};
    std::string configPath;
    // Scratch space for the parser. Its fields hold defaults when a flag is absent, so a value may
    // be copied out only after its option's count shows that it was given; otherwise a default
    // would overwrite the file. With port 9000 in the file and no --port, 9000 stays.
    BoardConfig flags;
    app.add_option("--config", configPath, "JSON config file, read before the flags")->check(CLI::ExistingFile);
    auto* listen = app.add_option("--listen", flags.listenAddress, "address to listen on (default 127.0.0.1)");
    auto* port = app.add_option("--port", flags.port, "port to listen on (default 8080)")->check(CLI::Range(1, 65535));
    auto* redisHost = app.add_option("--redis-host", flags.redisHost, "Redis host (default 127.0.0.1)");
    auto* redisPort =
        app.add_option("--redis-port", flags.redisPort, "Redis port (default 6379)")->check(CLI::Range(1, 65535));
    std::string cluster;
    auto* redisCluster = app.add_option("--redis-cluster", cluster,
                                        "Redis Cluster nodes as host:port,host:port (a few; the rest are found)");
    auto* threads = app.add_option("--threads", flags.threads, "loop threads, about one per core (default 16)")
                        ->check(CLI::Range(1, 1024));
    auto* body =
        app.add_option("--max-body", flags.limits.maxBodyBytes, "largest request body in bytes (default 4096)");
    auto* perPlayer = app.add_option("--player-rate", flags.limits.playerRequestsPerMinute,
                                     "signed requests per player per minute (default 30)");
    auto* perAddress = app.add_option("--address-rate", flags.limits.addressRequestsPerMinute,
                                      "requests per client address per minute (default 600)");
    auto* proxy = app.add_option("--trusted-proxy", flags.trustedProxy,
                                 "address of the reverse proxy whose X-Forwarded-For is believed");
    auto* origins =
        app.add_option("--allowed-origin", flags.allowedOrigins,
                       "a web page's origin (https://host[:port]) whose browser may use the board; repeatable");
    bool bareScores = false;
    app.add_flag("--bare-scores", bareScores,
                 "take scores without their replays, unverified (a private board that trusts its players)");
    try {
        app.parse(argc, argv);
        // The file can be read only after parsing, since its path is itself a flag.
        BoardConfig config = configPath.empty() ? BoardConfig{} : FromFile(configPath);
        if (listen->count() > 0) config.listenAddress = flags.listenAddress;
        if (port->count() > 0) config.port = flags.port;
        if (redisHost->count() > 0) config.redisHost = flags.redisHost;
        if (redisPort->count() > 0) config.redisPort = flags.redisPort;
        if (redisCluster->count() > 0) {
            // Nodes from the flag replace those from the file.
            config.redisCluster.clear();
            std::size_t start = 0;
            while (start < cluster.size()) {
                // Same splitting as in BoardAdmin: "n1:7000,n2:7001," yields two nodes, because
                // after the last comma start equals the size, 16, and the loop ends.
                const std::size_t comma = std::min(cluster.find(',', start), cluster.size());
                if (comma > start) config.redisCluster.push_back(cluster.substr(start, comma - start));
                start = comma + 1;
            }
        }
        if (threads->count() > 0) config.threads = flags.threads;
        if (body->count() > 0) config.limits.maxBodyBytes = flags.limits.maxBodyBytes;
        if (perPlayer->count() > 0) config.limits.playerRequestsPerMinute = flags.limits.playerRequestsPerMinute;
        if (perAddress->count() > 0) config.limits.addressRequestsPerMinute = flags.limits.addressRequestsPerMinute;
        if (proxy->count() > 0) config.trustedProxy = flags.trustedProxy;
        // Repeated flags collect into one list, which replaces the file's list as a whole.
        if (origins->count() > 0) config.allowedOrigins = flags.allowedOrigins;
        // The flag can only switch verification off; without it the file's "required" stands.
        if (bareScores) config.verification.required = false;
        // Needed again because flags such as --max-body and --player-rate have no range check of
        // their own in the parser.
        CheckRanges(config);
        // Wins over the file's password; a variable set to empty text counts as unset.
        if (const char* password = std::getenv("VELLIX_BOARD_REDIS_PASSWORD");
            password != nullptr && *password != '\0') {
            config.redisPassword = password;
        }
        config.RequireMasterKey();
        return config;
    } catch (const CLI::ParseError& error) {
        // CLI11 prints the help or the error itself and returns the matching code, 0 for help.
        exitCode = app.exit(error);
    } catch (const ConfigError& error) {
        std::cerr << "vellix-board: " << error.what() << "\n";
        exitCode = 2;
    }
    return std::nullopt;
}

// Settles the master key, the environment winning over the file, and throws if none is long
// enough. The length test comes after the override, so a short key in the environment is refused
// even when the file holds a good one.
void BoardConfig::RequireMasterKey() {
    if (const char* fromEnvironment = std::getenv("VELLIX_BOARD_MASTER_KEY");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        masterKey = fromEnvironment;
    }
    // Tested apart from the length so that a missing key gets instructions for setting one instead
    // of a complaint about its size.
    if (masterKey.empty()) {
        throw ConfigError(
            "no master key: set \"master_key\" in the config file or $VELLIX_BOARD_MASTER_KEY "
            "(at least 32 characters, e.g. from `openssl rand -hex 32`); it signs every player's token");
    }
    if (masterKey.size() < MinimumMasterKeyLength) {
        throw ConfigError("the master key is too short: give at least 32 characters (e.g. `openssl rand -hex 32`)");
    }
}

}  // namespace board
