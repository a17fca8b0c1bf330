#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace board {

/// A setting that cannot be used; the service refuses to start and says which.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What the service accepts and how often.
struct BoardLimits {
    std::size_t maxBodyBytes = 4096;          ///< larger request bodies get 413, chunked or not
    std::size_t maxHeaderBytes = 16384;       ///< a larger request line and headers get 431
    std::size_t maxHeaders = 64;              ///< more header lines get 431
    int requestTimeoutMs = 10000;             ///< a request must arrive whole this soon after its first byte
    int idleTimeoutMs = 5000;                 ///< an idle connection closes after this
    int maxConnections = 1024;                ///< connections held at once (further ones get 503)
    int maxConnectionsPerAddress = 32;        ///< per client address, the trusted proxy excepted (429)
    int playerRequestsPerMinute = 30;         ///< signed requests of one player
    int addressRequestsPerMinute = 600;       ///< any request from one client address
    int registrationsPerAddressPerHour = 20;  ///< new players from one client address
    long long pointsPerSecond = 100;          ///< a score may be at most this × run seconds ...
    long long pointsBase = 1000;              ///< ... plus this
    double maxRunSeconds = 86400;             ///< runs longer than a day are refused
    int timestampWindowSeconds = 300;         ///< signed requests older or newer than this are refused
    int maxTop = 100;                         ///< largest n of a top list
    int maxAround = 10;                       ///< most neighbours on each side of a player
    int submissionMemoryHours = 1;            ///< how long submission ids are kept for retries
    int monthsKept = 13;                      ///< a month's board is kept this many months after it ends
    int topCacheMs = 1000;                    ///< top lists are answered from memory this long
};

/// How the board proves its scores: a submission carries the run's replay and counts on the public
/// lists once a worker (vellix-verify) has played it again to the same score.
struct VerificationSettings {
    bool required = true;                     ///< scores without a replay are refused (422 replay_required)
    std::size_t maxReplayBodyBytes = 262144;  ///< the body of a submission with its replay; past it 413
    int refusalsAllowed = 3;                  ///< a player with this many refused replays is refused (403)
    int replaysKept = 100;                    ///< per board and season, the replays of the best this many stay
    int pendingDays = 7;                      ///< a submission's state (pending, verified, refused) is kept this long
    /// The simulations whose replays are taken ("vellix 0.2.0 rules 1"); empty: any, the workers
    /// refusing what they do not play.
    std::vector<std::string> simulations;
};

/// Everything the service is told at start: from a JSON file, then command-line flags.
struct BoardConfig {
    std::string listenAddress = "127.0.0.1";
    int port = 8080;
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    int redisTimeoutMs = 2000;
    /// Redis's AUTH password when it asks for one; from the file's redis.password or
    /// $VELLIX_BOARD_REDIS_PASSWORD.
    std::string redisPassword;
    /// Nodes of a Redis Cluster ("host:port"; a few are enough, the rest are found). Empty: the
    /// single Redis at redisHost:redisPort.
    std::vector<std::string> redisCluster;
    /// How long a request waits for a cluster to heal (a replica taking over) before 503.
    int redisFailoverWaitMs = 5000;
    /// A submission is answered once this many replicas hold it (WAIT); -1: 1 on a cluster, 0 on
    /// a single node.
    int redisReplicasToWait = -1;
    /// ... waiting at most this long, then answering 503 so that the client tries again.
    int redisReplicaWaitMs = 500;
    /// Loop threads, each serving its share of the connections (about one per core is enough).
    int threads = 16;
    /// Signs every player's token; from the file's "master_key" or $VELLIX_BOARD_MASTER_KEY.
    std::string masterKey;
    /// The boards scores may be submitted to.
    std::vector<std::string> boards = {"classic"};
    /// The reverse proxy whose X-Forwarded-For is believed; empty trusts no header.
    std::string trustedProxy;
    /// Web pages (origins such as "https://play.example.org") whose browser requests the board
    /// answers (CORS); from the file's "allowed_origins" or --allowed-origin. Empty: none.
    std::vector<std::string> allowedOrigins;
    BoardLimits limits;
    VerificationSettings verification;

    /// Reads a JSON config file over the defaults; throws ConfigError naming the bad key.
    static BoardConfig FromFile(const std::string& path);
    /// Parses the command line (with --config read first). Returns the config, or nothing with
    /// exitCode set when the program should stop (--help: 0, bad input: 2, message printed).
    static std::optional<BoardConfig> FromCommandLine(int argc, char** argv, int& exitCode);
    /// Takes the master key from the environment when set, then checks that one is present and
    /// long enough; throws ConfigError saying how to give one.
    void RequireMasterKey();
};

}  // namespace board
