#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "board/BoardConfig.h"
#include "board/BoardStore.h"
#include "board/CorsPolicy.h"
#include "board/HttpConnectionLoop.h"
#include "board/HttpRouter.h"
#include "board/RedisClient.h"
#include "board/SubmissionRules.h"
#include "board/VerificationStore.h"

namespace board {

/// The board's HTTP service:
///   POST /v1/players                     {"name"} → 201 {"id", "token"}
///   POST /v1/boards/<board>/scores       signed {"submission", "score", "seconds", "name"}
///                                        (refused when the board requires replays)
///   POST /v1/boards/<board>/replays      signed {"submission", "score", "name", "replay"}: the
///                                        score with its run's replay (base64), held until verified
///   GET  /v1/boards/<board>/players/<id>/replay?season=   a verified replay of the player's best
///   GET  /v1/boards/<board>/top?n=&start=&season=
///   GET  /v1/boards/<board>/players/<id>?around=&season=
///   DELETE /v1/players/<id>              signed by that player: their lines and record go
///   GET  /v1/health
/// Errors are {"error": code, "message": text} with the HTTP status. One log line per request
/// on standard error: method, path, status, milliseconds, client address, player id (never a
/// token or signature). Connections are HttpConnectionLoop's: a request reaches the routes only
/// once it has arrived whole and within bounds.
class BoardServer {
public:
    explicit BoardServer(BoardConfig config);
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    /// Binds the listen address and port (port 0 picks a free one); false when it cannot.
    bool Bind();
    /// The port bound.
    int Port() const { return loop_.Port(); }
    /// Serves until Stop; call after Bind.
    void Serve();
    /// Binds and serves on a thread of its own (for tests); false when binding failed.
    bool Start();
    /// Stops serving and joins the thread Start made. Safe from any thread and more than once.
    void Stop();

    BoardStore& Store() { return store_; }
    VerificationStore& Verification() { return verification_; }

    /// The Redis client config asks for: a cluster when nodes are named, else one node.
    static std::unique_ptr<RedisClient> ConnectRedis(const BoardConfig& config);
    /// How the store is to keep and acknowledge what it keeps, from config.
    static StoreOptions StoreOptionsOf(const BoardConfig& config);
    /// How verified scores are to be kept, from config.
    static VerificationStore::Options VerificationOptionsOf(const BoardConfig& config);

private:
    void Route();
    void Register(const httplib::Request& request, httplib::Response& response);
    /// The answers that may count the client's address in their own script (address, when not
    /// null; see CountingAddress).
    void SubmitScore(const httplib::Request& request, httplib::Response& response, AddressLimit* address);
    void ShowTop(const httplib::Request& request, httplib::Response& response, AddressLimit* address);
    void ShowPlayer(const httplib::Request& request, httplib::Response& response, AddressLimit* address);
    /// Answers through answer, which is given the client's address to count in its script when
    /// the request was not counted before routing (CountedInScript). When answer did not count
    /// it (a request refused first, a list from memory), it is counted afterwards; over the
    /// limit, the answer is the address's refusal either way.
    void CountingAddress(const httplib::Request& request, httplib::Response& response,
                         const std::function<void(AddressLimit*)>& answer);
    void SubmitWithReplay(const httplib::Request& request, httplib::Response& response);
    /// The replay of a submission, decoded and checked against its claims (format, simulation,
    /// run length from its own steps, plausibility, the score in its end record); the held
    /// submission, or nothing with the refusal written.
    std::optional<HeldSubmission> CheckReplay(const nlohmann::json& body, httplib::Response& response);
    void ShowReplay(const httplib::Request& request, httplib::Response& response);
    /// On a board that does not verify: the checked submission applied at once, as a bare one is.
    void ApplyUnverified(const std::string& board, const HeldSubmission& held, httplib::Response& response);
    void DeletePlayer(const httplib::Request& request, httplib::Response& response);
    void ShowHealth(const httplib::Request& request, httplib::Response& response);
    /// Checks the signature, timestamp, nonce and player of a signed request; the player id, or
    /// empty with the error response written.
    std::string Authenticate(const httplib::Request& request, httplib::Response& response);
    /// The board named in the path, or empty with a 404 written.
    std::string BoardOf(const httplib::Request& request, httplib::Response& response) const;
    /// The season asked for (current month by default), or empty with a 400 written.
    std::string SeasonOf(const httplib::Request& request, httplib::Response& response) const;
    /// The client's address: the peer, or the last X-Forwarded-For hop when the peer is the
    /// trusted proxy.
    std::string ClientAddress(const httplib::Request& request) const;
    /// Counts a request of who in a window; true when that makes more than limit. A counter that
    /// Redis refuses (its memory full) lets the request through uncounted, so that reads still
    /// answer; a write then meets the same refusal and says so.
    bool OverLimit(const std::function<long long()>& count, long long limit);
    /// Counts the request in its client address's counter (on the home board's slot); true when
    /// that passes the address's limit.
    bool AddressOverLimit(const httplib::Request& request);
    /// Whether the address of this request is counted by the script that answers it, rather
    /// than before routing: a JSON submission to the home board, the board whose slot holds the
    /// address counters, or a read of its top lists or ranks.
    bool CountedInScript(const httplib::Request& request) const;
    static void RefuseForAddress(httplib::Response& response);
    void LogRequest(const httplib::Request& request, const httplib::Response& response) const;
    static HttpConnectionLoop::Settings LoopSettings(const BoardConfig& config);

    BoardConfig config_;
    std::unique_ptr<RedisClient> redis_;
    BoardStore store_;
    VerificationStore verification_;
    SubmissionRules rules_;
    CorsPolicy cors_;
    std::unique_ptr<HttpRouter> http_;
    HttpConnectionLoop loop_;
    /// The first board configured: its slot holds every address's request counter, so that a
    /// submission to it counts its address in the same script.
    std::string homeBoard_;
    std::atomic<bool> counterRefused_{false};
    std::thread thread_;
};

}  // namespace board
