/*
 * Serves a score board over HTTP: it turns requests into calls on Redis-backed stores and their
 * results into JSON. The connection loop hands a fully read request to the router, where a
 * pre-routing step handles CORS, the address limit and the content type before a route's handler
 * runs. Handlers check cheap things first, and those that write for a player authenticate before
 * they touch the stores. Helpers that return an empty value have already written the refusal, so
 * their caller must return at once. Bind comes before Serve; Start does both on a thread of its
 * own, which Stop joins.
 */
#include "board/BoardServer.h"

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "board/Fiber.h"
#include "board/RedisCluster.h"
#include "board/RedisPool.h"
#include "board/ReplaySummary.h"
#include "protocol/Base64.h"
#include "protocol/BoardSignature.h"

namespace board {
namespace {

using Clock = std::chrono::steady_clock;
using platform::BoardSignature;

// When the request of this fiber (or thread) began; the logger reads it after the reply went
// out. Requests of one loop thread interleave in their fibers, so each fiber keeps its own.
Clock::time_point& RequestStart() {
    // Used when no fiber is running; it starts at the zero time point, which LogRequest reads as
    // "no start known".
    thread_local Clock::time_point outsideFibers{};
    Fiber* const fiber = Fiber::Current();
    return fiber != nullptr ? fiber->Mark() : outsideFibers;
}

// Writes the one error shape clients see: "error" holds a stable code, "message" a text for
// people. Since extra is taken by value and those two keys are assigned last, they win over the
// same keys in extra.
void Fail(httplib::Response& response, int status, const std::string& code, const std::string& message,
          nlohmann::json extra = nlohmann::json::object()) {
    response.status = status;
    extra["error"] = code;
    extra["message"] = message;
    response.set_content(extra.dump(), "application/json");
}

// Whether a request says its body is JSON. Only application/json is taken: a browser page
// elsewhere can post text/plain (or a form) to the service without asking first, but not JSON.
bool SaysJson(const httplib::Request& request) {
    std::string type = request.get_header_value("Content-Type");
    // Parameters after the type are cut off, so "Application/JSON ; charset=utf-8" ends as
    // "application/json" after the steps below. Without a ';' find gives npos and substr keeps the
    // whole text.
    type = type.substr(0, type.find(';'));
    // The lambdas take unsigned char because isspace and tolower are undefined for negative
    // values, which a plain char above 0x7f may have.
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               type.end());
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type == "application/json";
}

void Reply(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

/// The answer to a score applied to the board: acknowledged only once a replica holds it.
void ReplyApplied(const SubmitOutcome& outcome, httplib::Response& response) {
    // The score may already be stored when this answers 503, so a client must retry with the same
    // submission id; the retry is then reported as a duplicate instead of as a new run.
    if (!outcome.replicated) {
        // Stored on the master only: a failover now could lose it, so it is not acknowledged.
        // The retry finds it applied and answers once a replica holds it.
        response.set_header("Retry-After", "1");
        return Fail(response, 503, "storage_unavailable", "the score is not yet safely stored; try again");
    }
    Reply(response, 200,
          {{"accepted", true},
           {"duplicate", outcome.duplicate},
           {"season", outcome.season},
           {"best", outcome.best},
           {"rank", outcome.rank}});
}

// Text from outside made safe for one log line.
std::string Printable(const std::string& text, std::size_t limit) {
    std::string safe;
    // Line breaks and other control characters become '?', so outside text cannot start a log line
    // of its own. Bytes of 0x80 and above become '?' too, whether char is signed or not.
    for (char c : text.substr(0, limit)) safe.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    return safe;
}

// Texts for statuses that were set without a body; the error handler in Route pairs them with a
// code such as "http_404".
std::string DefaultMessage(int status) {
    switch (status) {
        case 400: return "bad request";
        case 404: return "no such resource";
        case 405: return "method not allowed";
        case 413: return "request body too large";
        case 414: return "request line too long";
        default: return "request failed";
    }
}

// A query parameter as an integer within [minimum, maximum]; fallback when absent.
std::optional<long long> IntegerParam(const httplib::Request& request, const char* name, long long fallback,
                                      long long minimum, long long maximum) {
    // Two outcomes must be told apart: an absent parameter gives the fallback, while a present but
    // unusable one gives nullopt, which callers answer with 400.
    if (!request.has_param(name)) return fallback;
    const std::string text = request.get_param_value(name);
    // Digits only, so a sign, a space or a fraction is refused. Six digits at most keep the value
    // at or below 999999, so stoll cannot throw and callers may narrow the result to int.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long long value = std::stoll(text);
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

nlohmann::json EntryJson(const BoardEntry& entry) {
    return {{"rank", entry.rank}, {"player", entry.playerId}, {"name", entry.name}, {"score", entry.score}};
}

}  // namespace

// A non-empty node list selects the cluster client, and redisHost and redisPort are then ignored.
// Only the cluster client is given the failover wait.
std::unique_ptr<RedisClient> BoardServer::ConnectRedis(const BoardConfig& config) {
    const std::chrono::milliseconds timeout(config.redisTimeoutMs);
    if (config.redisCluster.empty()) {
        return std::make_unique<RedisPool>(config.redisHost, config.redisPort, timeout, config.redisPassword);
    }
    return std::make_unique<RedisCluster>(config.redisCluster, timeout, config.redisPassword,
                                          std::chrono::milliseconds(config.redisFailoverWaitMs));
}

StoreOptions BoardServer::StoreOptionsOf(const BoardConfig& config) {
    StoreOptions options;
    // Widened before the multiplication so that a large hour count does not overflow int; the
    // default of 1 hour gives 3600 seconds.
    options.submissionMemorySeconds = static_cast<long long>(config.limits.submissionMemoryHours) * 3600;
    options.monthsKept = config.limits.monthsKept;
    options.topCacheMs = config.limits.topCacheMs;
    // A setting of 0 or more is taken as it is, so 0 turns the waiting off even on a cluster. The
    // default of -1 becomes 1 with cluster nodes configured and 0 without.
    options.replicasToWait =
        config.redisReplicasToWait >= 0 ? config.redisReplicasToWait : (config.redisCluster.empty() ? 0 : 1);
    options.replicaWaitMs = config.redisReplicaWaitMs;
    return options;
}

// Days become seconds here, 7 days giving 604800. The months kept come from the general limits, so
// replays and boards are given the same retention.
VerificationStore::Options BoardServer::VerificationOptionsOf(const BoardConfig& config) {
    VerificationStore::Options options;
    options.refusalsAllowed = config.verification.refusalsAllowed;
    options.replaysKept = config.verification.replaysKept;
    options.stateSeconds = static_cast<long long>(config.verification.pendingDays) * 86400;
    options.monthsKept = config.limits.monthsKept;
    return options;
}

// The argument is moved into config_ first, so the other initialisers must read config_, not the
// parameter. The stores hold on to the Redis client by reference, and verification_ is also built
// on store_, so these members must be constructed in that order.
BoardServer::BoardServer(BoardConfig config)
    : config_(std::move(config)),
      redis_(ConnectRedis(config_)),
      store_(*redis_, StoreOptionsOf(config_)),
      verification_(*redis_, store_, VerificationOptionsOf(config_)),
      rules_(config_.limits),
      cors_(config_.allowedOrigins),
      http_(std::make_unique<HttpRouter>()),
      loop_(LoopSettings(config_),
            [this](RequestStream& stream, bool closeAfter) {
                // The router reports a client that hung up through this flag; the loop gets true
                // only when the answer succeeded and the flag stayed unset.
                bool clientClosed = false;
                return http_->Answer(stream, closeAfter, clientClosed) && !clientClosed;
            }),
      homeBoard_(config_.boards.empty() ? std::string("classic") : config_.boards.front()) {
    // Runs last because the handlers it registers capture this and use the members built above,
    // homeBoard_ among them.
    Route();
}

// Translates the configuration into the loop's own terms. Size and connection limits are applied
// there, before a request reaches the router.
HttpConnectionLoop::Settings BoardServer::LoopSettings(const BoardConfig& config) {
    HttpConnectionLoop::Settings settings;
    settings.framing.maxHeadBytes = config.limits.maxHeaderBytes;
    settings.framing.maxHeaders = config.limits.maxHeaders;
    settings.framing.maxBodyBytes = config.limits.maxBodyBytes;
    // Must agree with the replay route registered in Route. If that path changed alone,
    // submissions with a replay would be held to maxBodyBytes (4096 by default) instead of the
    // larger replay limit (262144).
    settings.framing.largeBodyPathSuffix = "/replays";
    settings.framing.maxLargeBodyBytes = config.verification.maxReplayBodyBytes;
    settings.threads = config.threads;
    settings.maxConnections = config.limits.maxConnections;
    settings.maxConnectionsPerAddress = config.limits.maxConnectionsPerAddress;
    // Clients behind the proxy share its address as the connection's peer, so the per-address
    // connection cap would otherwise apply to them as if they were one client.
    settings.unboundedAddress = config.trustedProxy;
    settings.requestTimeout = std::chrono::milliseconds(config.limits.requestTimeoutMs);
    settings.idleTimeout = std::chrono::milliseconds(config.limits.idleTimeoutMs);
    return settings;
}

// Stopping here joins the serving thread before the members its handlers use are destroyed.
BoardServer::~BoardServer() { Stop(); }

// Sets up the checks that precede routing, the shared error answers and the routes. The capture
// groups matter to the handlers: on the board paths matches[1] is the board and matches[2] the
// player, while on the DELETE path matches[1] is the player.
void BoardServer::Route() {
    // The connection loop holds every body to its route's limit before it gets here.
    http_->set_payload_max_length(std::max(config_.limits.maxBodyBytes, config_.verification.maxReplayBodyBytes));
    // What the answers' Keep-Alive header tells clients; the connection loop keeps to it.
    http_->set_keep_alive_timeout(std::max(1, config_.limits.idleTimeoutMs / 1000));
    // The connection loop has read the whole request by now, so an answer given here leaves
    // nothing of it on the connection.
    http_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // LogRequest reads this mark after the reply; setting it before the other checks makes the
        // logged time include them and lets refusals be timed too.
        RequestStart() = Clock::now();
        // First, so that every answer to an allowed page, a refusal too, reaches it.
        if (cors_.Apply(request, response)) return httplib::Server::HandlerResponse::Handled;
        // Requests that CountedInScript accepts are left to CountingAddress, since counting them
        // here as well would charge them twice. The test order matters: AddressOverLimit counts as
        // a side effect, so it must not run for those.
        if (!CountedInScript(request) && AddressOverLimit(request)) {
            RefuseForAddress(response);
            return httplib::Server::HandlerResponse::Handled;
        }
        // Comes after the count, so a POST with the wrong type still uses up the address's
        // allowance. CountedInScript looks at the type as well, which keeps such a POST to the
        // scores path from slipping past both counts.
        if (request.method == "POST" && !SaysJson(request)) {
            Fail(response, 415, "unsupported_media_type", "the body must be sent as application/json");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // An answer written by Fail or Reply has a body and is left alone; only a bare status,
        // such as an unmatched path, gets the generic JSON.
        if (response.body.empty())
            Fail(response, response.status, "http_" + std::to_string(response.status), DefaultMessage(response.status));
    });
    // Exceptions from handlers end here, which is why the handlers do not catch storage errors
    // themselves. The detail goes to stderr and the client gets a fixed text. A storage failure is
    // 503, telling the client that a later try may work; other exceptions are 500.
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const RedisError& error) {
            std::fprintf(stderr, "vellix-board: storage failure: %s\n", error.what());
            Fail(response, 503, "storage_unavailable", "the board's storage cannot be reached; try again later");
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vellix-board: request failed: %s\n", error.what());
            Fail(response, 500, "internal_error", "the request failed inside the service");
        }
    });
    http_->set_logger(
        [this](const httplib::Request& request, const httplib::Response& response) { LogRequest(request, response); });

    http_->Post("/v1/players", [this](const auto& request, auto& response) { Register(request, response); });
    // The address count is folded into the store call where possible: the handler gets an
    // AddressLimit to pass on, or null when the request was counted before routing.
    http_->Post(R"(/v1/boards/([a-z0-9-]{1,32})/scores)", [this](const auto& request, auto& response) {
        CountingAddress(request, response, [&](AddressLimit* address) { SubmitScore(request, response, address); });
    });
    // Not wrapped in CountingAddress: CountedInScript does not accept this path, so the request
    // was counted before routing. The replay download below is treated the same way.
    http_->Post(R"(/v1/boards/([a-z0-9-]{1,32})/replays)",
                [this](const auto& request, auto& response) { SubmitWithReplay(request, response); });
    http_->Get(R"(/v1/boards/([a-z0-9-]{1,32})/players/([0-9a-f]{32})/replay)",
               [this](const auto& request, auto& response) { ShowReplay(request, response); });
    http_->Get(R"(/v1/boards/([a-z0-9-]{1,32})/top)", [this](const auto& request, auto& response) {
        CountingAddress(request, response, [&](AddressLimit* address) { ShowTop(request, response, address); });
    });
    // The pattern has to match the whole path, so the longer ".../replay" path does not land here.
    http_->Get(R"(/v1/boards/([a-z0-9-]{1,32})/players/([0-9a-f]{32}))", [this](const auto& request, auto& response) {
        CountingAddress(request, response, [&](AddressLimit* address) { ShowPlayer(request, response, address); });
    });
    http_->Delete(R"(/v1/players/([0-9a-f]{32}))",
                  [this](const auto& request, auto& response) { DeletePlayer(request, response); });
    http_->Get("/v1/health", [this](const auto& request, auto& response) { ShowHealth(request, response); });
}

bool BoardServer::Bind() { return loop_.Bind(config_.listenAddress, config_.port); }

void BoardServer::Serve() { loop_.Run(); }

// Returns once the loop reports that it runs, polling 2000 times at 1 ms, so about two seconds at
// the least before giving up. After a false from the wait the thread may still exist, and Stop
// joins it. Stop must also come between two starts, because assigning over a joinable std::thread
// terminates the program.
bool BoardServer::Start() {
    if (!Bind()) return false;
    thread_ = std::thread([this] { Serve(); });
    for (int i = 0; i < 2000 && !loop_.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return loop_.Running();
}

void BoardServer::Stop() {
    loop_.Stop();
    // The joinable test makes this usable when Serve was called directly without Start, and again
    // from the destructor after an explicit Stop. It must not be called from the serving thread,
    // which cannot join itself.
    if (thread_.joinable()) thread_.join();
}

// Runs a counter and compares it with its limit; a count equal to the limit still passes, so with
// 600 the count 600 is let through and 601 is refused. When Redis refuses the counter command the
// request passes uncounted. Other exceptions are not caught here and reach the exception handler
// as a failed request.
bool BoardServer::OverLimit(const std::function<long long()>& count, long long limit) {
    try {
        const bool over = count() > limit;
        // Rearms the warning below, so that a later spell of refusals is logged again.
        counterRefused_.store(false, std::memory_order_relaxed);
        return over;
    } catch (const RedisRefusal& refusal) {
        // exchange returns the old value, so of several threads that meet the refusal together
        // only the one that flips the flag writes the line.
        if (!counterRefused_.exchange(true)) {
            std::fprintf(stderr,
                         "vellix-board: Redis refuses the request counters (%s); requests pass uncounted until it "
                         "takes them again\n",
                         refusal.what());
        }
        return false;
    }
}

// Calling this counts the request, so it may run only once per request. The window is 60 seconds,
// the same time RefuseForAddress gives in Retry-After.
bool BoardServer::AddressOverLimit(const httplib::Request& request) {
    return OverLimit([&] { return store_.CountAddress(homeBoard_, ClientAddress(request), 60); },
                     config_.limits.addressRequestsPerMinute);
}

// Decides who counts a request: true leaves it to the handler's store call through
// CountingAddress, false has it counted before routing. Both places ask this same function, so it
// must depend only on the request and fixed settings; if the two answers differed, a request would
// be counted twice or not at all.
bool BoardServer::CountedInScript(const httplib::Request& request) const {
    const std::string board = "/v1/boards/" + homeBoard_ + "/";
    // A prefix test: only paths under the first configured board qualify. With "classic" as that
    // board, "/v1/boards/classic/top" leaves "top" as the rest.
    if (request.path.rfind(board, 0) != 0) return false;
    const std::string rest = request.path.substr(board.size());
    if (request.method == "POST") return rest == "scores" && SaysJson(request);
    // Only what the routes take: anything else is answered by no script and counted before.
    const bool player = rest.size() == 8 + 32 && rest.rfind("players/", 0) == 0 &&
                        rest.find_first_not_of("0123456789abcdef", 8) == std::string::npos;
    // The player form is "players/" (8 characters) and 32 lowercase hex digits, 40 in all. A path
    // ending in "/replay" is longer and therefore not accepted.
    return request.method == "GET" && (rest == "top" || player);
}

// Wraps a handler so that its request is counted once whichever way the handler ends. The handler
// passes the AddressLimit to the store, which can mark it counted and over; when it comes back
// over, the handler returns without an answer and this function writes the refusal.
void BoardServer::CountingAddress(const httplib::Request& request, httplib::Response& response,
                                  const std::function<void(AddressLimit*)>& answer) {
    if (!CountedInScript(request)) return answer(nullptr);  // counted before routing
    AddressLimit address{ClientAddress(request), 60, config_.limits.addressRequestsPerMinute};
    answer(&address);
    // If the handler ended without the count being made, for example on a bad parameter, the
    // request is counted now, and a refusal then replaces the handler's answer. The counted flag
    // is tested first so that a request already counted is not charged again.
    if (address.over || (!address.counted && AddressOverLimit(request))) RefuseForAddress(response);
}

void BoardServer::RefuseForAddress(httplib::Response& response) {
    // A refusal found after the request's own checks replaces their answer; the CORS headers stay.
    response.headers.erase("Retry-After");
    // Headers are a multimap in which set_header adds instead of replacing, so a value left by the
    // handler would go out next to the new one.
    response.headers.erase("Content-Type");
    response.set_header("Retry-After", "60");
    Fail(response, 429, "rate_limited", "too many requests from this address; try again in a minute");
}

void BoardServer::Register(const httplib::Request& request, httplib::Response& response) {
    // Counted before the body is looked at, so a malformed or badly named registration uses up the
    // allowance too. The hourly count has its own "r:" key and comes on top of the general address
    // count made before routing.
    if (OverLimit([&] { return store_.CountRequest("r:" + ClientAddress(request), 3600); },
                  config_.limits.registrationsPerAddressPerHour)) {
        response.set_header("Retry-After", "3600");
        return Fail(response, 429, "rate_limited", "too many new players from this address; try again later");
    }
    // With exceptions turned off, bad JSON yields a discarded value that is not an object, so it
    // falls into the 400 below and not into the exception handler's 500.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("name") || !body["name"].is_string()) {
        return Fail(response, 400, "bad_request", "expected {\"name\": text}");
    }
    const std::string name = body["name"].get<std::string>();
    if (!SubmissionRules::ValidName(name)) {
        return Fail(response, 422, "bad_name", "a name has 1 to 24 letters, digits, spaces, '-', '_' or '.'");
    }
    const auto id = store_.RegisterPlayer(name);
    // Without an id the client gets no token, so it has to register again as a new request.
    if (!id) {
        response.set_header("Retry-After", "1");
        return Fail(response, 503, "storage_unavailable", "the player is not yet safely stored; try again");
    }
    // The token is computed from the master key and the id, and Authenticate computes it again in
    // the same way. Changing the master key therefore invalidates the tokens already handed out.
    Reply(response, 201, {{"id", *id}, {"token", BoardSignature::PlayerToken(config_.masterKey, *id)}});
}

// Returns the player's id, or an empty string with the refusal already written. The order matters:
// the form, the time and the signature are checked without Redis, and only a correctly signed
// request reaches Admit, so a forged one cannot use up a player's allowance or nonces.
std::string BoardServer::Authenticate(const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.get_header_value(BoardSignature::PlayerHeader);
    const std::string timestampText = request.get_header_value(BoardSignature::TimestampHeader);
    const std::string nonce = request.get_header_value(BoardSignature::NonceHeader);
    const std::string signature = request.get_header_value(BoardSignature::SignatureHeader);
    // Twelve digits at most fit a long long with room to spare, so stoll below cannot throw and
    // adding or subtracting the window cannot overflow.
    if (!SubmissionRules::ValidPlayerId(id) || !SubmissionRules::ValidClientId(nonce) || signature.empty() ||
        timestampText.empty() || timestampText.size() > 12 ||
        timestampText.find_first_not_of("0123456789") != std::string::npos) {
        Fail(response, 401, "unauthenticated", "the request is not signed");
        return {};
    }
    const long long timestamp = std::stoll(timestampText);
    const long long now = static_cast<long long>(std::time(nullptr));
    // Both ends are included: with a window of 300 and a clock at 10000, timestamps from 9700 to
    // 10300 pass.
    if (timestamp < now - config_.limits.timestampWindowSeconds ||
        timestamp > now + config_.limits.timestampWindowSeconds) {
        // The service's own time goes with the refusal, so a client with a wrong clock can mend
        // its offset and sign again.
        response.set_header("X-Board-Time", std::to_string(now));
        Fail(response, 401, "stale_timestamp", "the request's time is too far from the service's clock",
             {{"server_time", now}});
        return {};
    }
    const std::string token = BoardSignature::PlayerToken(config_.masterKey, id);
    // Method, path, time, nonce and body go into the signed text, so changing one of them after
    // signing makes the comparison fail. The body must be the exact bytes received, not JSON
    // written out again.
    const std::string expected = BoardSignature::Sign(
        token, BoardSignature::SignedText(request.method, request.path, timestamp, nonce, request.body));
    if (!BoardSignature::SameText(expected, signature)) {
        Fail(response, 401, "bad_signature", "the request's signature does not match");
        return {};
    }
    // One script on the player's slot counts the request, takes the nonce and checks the
    // player. A nonce is remembered for twice the window, longer than any timestamp it could
    // pass with. A refused script (Redis full) is a refused write: 503.
    switch (store_.Admit(id, nonce, BoardSignature::RandomHex(8), config_.limits.playerRequestsPerMinute,
                         2 * config_.limits.timestampWindowSeconds)) {
        case Admission::RateLimited:
            response.set_header("Retry-After", "60");
            Fail(response, 429, "rate_limited", "too many submissions from this player; try again in a minute");
            return {};
        // A client that repeats a request after a lost reply must sign it with a new nonce, or it
        // ends here; the submission id is what marks the repeat as the same run.
        case Admission::Replayed: Fail(response, 409, "replayed", "this request was already received"); return {};
        case Admission::UnknownPlayer:
            Fail(response, 403, "unknown_player", "this player is not registered");
            return {};
        case Admission::Banned:
            Fail(response, 403, "banned", "this player may no longer submit to this board");
            return {};
        // Leaves the switch, not the function; each other case has written its answer and
        // returned.
        case Admission::Admitted: break;
    }
    return id;
}

// Takes a score on the client's word about the run's length, for boards that do not require a
// replay. Body checks come after authentication, so a signed but malformed request has already
// spent its nonce and counts against the player.
void BoardServer::SubmitScore(const httplib::Request& request, httplib::Response& response, AddressLimit* address) {
    const std::string board = BoardOf(request, response);
    if (board.empty()) return;
    // Refused before authentication, so the client's nonce is not spent and it can go on to the
    // replay path.
    if (config_.verification.required) {
        return Fail(response, 422, "replay_required",
                    "this board takes a score only with its run's replay (POST /v1/boards/<board>/replays)");
    }
    const std::string player = Authenticate(request, response);
    if (player.empty()) return;
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("submission") || !body["submission"].is_string() ||
        !body.contains("score") || !body["score"].is_number_integer() || !body.contains("seconds") ||
        !body["seconds"].is_number() || !body.contains("name") || !body["name"].is_string()) {
        return Fail(response, 400, "bad_request", "expected {\"submission\", \"score\", \"seconds\", \"name\"}");
    }
    const std::string submission = body["submission"].get<std::string>();
    const std::string name = body["name"].get<std::string>();
    const double seconds = body["seconds"].get<double>();
    if (!SubmissionRules::ValidClientId(submission)) {
        return Fail(response, 400, "bad_request", "a submission id has 16 to 64 letters, digits, '-' or '_'");
    }
    if (!SubmissionRules::ValidName(name)) {
        return Fail(response, 422, "bad_name", "a name has 1 to 24 letters, digits, spaces, '-', '_' or '.'");
    }
    if (!rules_.PlausibleRun(seconds))
        return Fail(response, 422, "implausible_run", "the run's length is not plausible");
    // The JSON library stores non-negative integers as unsigned and negative ones as signed, and
    // is_number_integer accepts both. The sign therefore has to be looked at only in the signed
    // case.
    const bool negative =
        body["score"].is_number_integer() && !body["score"].is_number_unsigned() && body["score"].get<long long>() < 0;
    // Tested on the unsigned value because a number above the long long range would change its
    // meaning when converted; the cap of 10^12 is far below that range.
    const bool huge =
        body["score"].is_number_unsigned() && body["score"].get<unsigned long long>() > 1'000'000'000'000ULL;
    // The two flags come first, so the conversion to long long is reached only for values from 0
    // to 10^12. By the default limits a run of 60 seconds may score up to 100 × 60 + 1000 = 7000.
    if (negative || huge || !rules_.PlausibleScore(body["score"].get<long long>(), seconds)) {
        return Fail(response, 422, "implausible_score",
                    "the score is not plausible for a run of this length (at most " +
                        std::to_string(rules_.MaxScore(seconds)) + ")");
    }
    const SubmitOutcome outcome = store_.Submit(board, submission, player, name, body["score"].get<long long>(),
                                                std::chrono::system_clock::now(), address);
    // The response is left empty on purpose: CountingAddress sees the same flag and writes the
    // 429.
    if (address != nullptr && address->over) return;
    ReplyApplied(outcome, response);
}

// Checks a submission with its replay and gathers what is to be held; nullopt means the refusal is
// written. Cheap checks on form and name come before the replay is decoded and unpacked. The
// player is not filled in here, the caller does that from the authenticated id.
std::optional<HeldSubmission> BoardServer::CheckReplay(const nlohmann::json& body, httplib::Response& response) {
    if (!body.is_object() || !body.contains("submission") || !body["submission"].is_string() ||
        !body.contains("score") || !body["score"].is_number_integer() || !body.contains("name") ||
        !body["name"].is_string() || !body.contains("replay") || !body["replay"].is_string()) {
        Fail(response, 400, "bad_request", "expected {\"submission\", \"score\", \"name\", \"replay\"}");
        return std::nullopt;
    }
    HeldSubmission held;
    held.submission = body["submission"].get<std::string>();
    held.name = body["name"].get<std::string>();
    if (!SubmissionRules::ValidClientId(held.submission)) {
        Fail(response, 400, "bad_request", "a submission id has 16 to 64 letters, digits, '-' or '_'");
        return std::nullopt;
    }
    if (!SubmissionRules::ValidName(held.name)) {
        Fail(response, 422, "bad_name", "a name has 1 to 24 letters, digits, spaces, '-', '_' or '.'");
        return std::nullopt;
    }
    const auto bytes = platform::Base64::Decode(body["replay"].get<std::string>());
    // Preset for a failed decode, in which case Read is not called; otherwise Read gets it to put
    // its own reason in. The unpacked size is capped at 16 MiB, so a small body cannot expand
    // without bound.
    std::string why = "its replay is not base64";
    // A day of play unpacks to far less; the game's own reader allows 64 MB.
    const auto replay = bytes ? ReplaySummary::Read(*bytes, 16u << 20, why) : std::nullopt;
    if (!replay) {
        Fail(response, 422, "bad_replay", why);
        return std::nullopt;
    }
    const auto& accepted = config_.verification.simulations;
    // An empty configured list accepts any simulation that has a name; a replay without a name is
    // refused even then.
    if (replay->simulation.empty() ||
        (!accepted.empty() && std::find(accepted.begin(), accepted.end(), replay->simulation) == accepted.end())) {
        Fail(response, 422, "unknown_simulation", "the board does not verify replays of " + replay->simulation);
        return std::nullopt;
    }
    // The run's length is the replay's own count of steps, never the client's word.
    const double seconds = replay->Seconds();
    const bool fitsInteger =
        !body["score"].is_number_unsigned() || body["score"].get<unsigned long long>() <= 1'000'000'000'000ULL;
    // A score above 10^12 becomes -1, so that the test for negative scores below refuses it along
    // with the truly negative ones, without an overflowing conversion.
    held.score = fitsInteger ? body["score"].get<long long>() : -1;
    if (!rules_.PlausibleRun(seconds)) {
        Fail(response, 422, "implausible_run", "the replay's run is not of a plausible length");
        return std::nullopt;
    }
    if (held.score < 0 || !rules_.PlausibleScore(held.score, seconds)) {
        Fail(response, 422, "implausible_score",
             "the score is not plausible for a run of this length (at most " +
                 std::to_string(rules_.MaxScore(seconds)) + ")");
        return std::nullopt;
    }
    // Compares with the score recorded in the replay, which is still only the replay's claim;
    // playing the run again is left to the workers. This catches a mismatch early and spares them
    // the work.
    if (replay->finalScore != held.score) {
        Fail(response, 422, "replay_mismatch", "the replay's run ends with another score than the one submitted");
        return std::nullopt;
    }
    held.replay = std::move(*bytes);
    held.seed = std::to_string(replay->seed);
    // Stamped from the service's clock on arrival; the client does not get to name a season.
    held.season = BoardStore::SeasonOf(std::chrono::system_clock::now());
    return held;
}

void BoardServer::SubmitWithReplay(const httplib::Request& request, httplib::Response& response) {
    const std::string board = BoardOf(request, response);
    if (board.empty()) return;
    const std::string player = Authenticate(request, response);
    if (player.empty()) return;
    auto held = CheckReplay(nlohmann::json::parse(request.body, nullptr, false), response);
    if (!held) return;
    // The id comes from the signature check, so a player named in the body has no effect.
    held->player = player;
    if (!config_.verification.required) return ApplyUnverified(board, *held, response);
    // Nothing is put on the public list at this point: Hold keeps the submission for a worker, and
    // the answer is 202 with a state, not 200 with a rank.
    const HoldOutcome outcome = verification_.Hold(board, *held);
    if (outcome.distrusted) {
        return Fail(response, 403, "too_many_refusals",
                    "too many of this player's replays were refused; the board takes no more of their scores");
    }
    if (outcome.taken) {
        return Fail(response, 409, "replay_taken", "a run of this seed is another player's on this board");
    }
    // A repeated submission can come back already verified or refused, and the client learns it
    // here; any other state is shown as pending.
    const char* state = outcome.state == VerificationState::Verified  ? "verified"
                        : outcome.state == VerificationState::Refused ? "refused"
                                                                      : "pending";
    Reply(response, 202, {{"accepted", true}, {"duplicate", outcome.duplicate}, {"state", state}});
}

void BoardServer::ApplyUnverified(const std::string& board, const HeldSubmission& held, httplib::Response& response) {
    // A board that does not verify takes the score as it takes a bare one; its replay is not kept.
    const SubmitOutcome outcome =
        store_.Submit(board, held.submission, held.player, held.name, held.score, std::chrono::system_clock::now());
    ReplyApplied(outcome, response);
}

// Needs no signature. The stored bytes go out as base64 because a JSON string cannot carry
// arbitrary binary data.
void BoardServer::ShowReplay(const httplib::Request& request, httplib::Response& response) {
    const std::string board = BoardOf(request, response);
    if (board.empty()) return;
    const std::string season = SeasonOf(request, response);
    if (season.empty()) return;
    const std::string player = request.matches[2];
    const auto replay = verification_.ReplayOf(board, season, player);
    if (!replay) return Fail(response, 404, "no_replay", "no verified replay of this player's best is kept");
    Reply(response, 200,
          {{"board", board}, {"season", season}, {"player", player}, {"replay", platform::Base64::Encode(*replay)}});
}

void BoardServer::ShowTop(const httplib::Request& request, httplib::Response& response, AddressLimit* address) {
    const std::string board = BoardOf(request, response);
    if (board.empty()) return;
    const std::string season = SeasonOf(request, response);
    if (season.empty()) return;
    // Without n the list has 10 entries; a value above maxTop is refused, not cut down to it.
    const auto n = IntegerParam(request, "n", 10, 1, config_.limits.maxTop);
    if (!n)
        return Fail(response, 400, "bad_request", "n is a count from 1 to " + std::to_string(config_.limits.maxTop));
    const auto start = IntegerParam(request, "start", 0, 0, 999'999);
    if (!start) return Fail(response, 400, "bad_request", "start is a position from 0 to 999999");
    // The first page goes through Top and later pages through Page. An explicit start=0 is the
    // same as leaving it out, so both take the same path.
    const auto lines = *start == 0 ? store_.Top(board, season, static_cast<int>(*n), address)
                                   : store_.Page(board, season, *start, static_cast<int>(*n), address);
    if (address != nullptr && address->over) return;
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& entry : lines) entries.push_back(EntryJson(entry));
    Reply(response, 200, {{"board", board}, {"season", season}, {"start", *start}, {"entries", entries}});
}

void BoardServer::ShowPlayer(const httplib::Request& request, httplib::Response& response, AddressLimit* address) {
    const std::string board = BoardOf(request, response);
    if (board.empty()) return;
    const std::string season = SeasonOf(request, response);
    if (season.empty()) return;
    // Two neighbours on each side unless asked otherwise; 0 is allowed and asks for none.
    const auto around = IntegerParam(request, "around", 2, 0, config_.limits.maxAround);
    if (!around)
        return Fail(response, 400, "bad_request",
                    "around is a count from 0 to " + std::to_string(config_.limits.maxAround));
    // A score still waiting for its replay to be played is on no list; its player is told.
    const auto [standing, pending] =
        store_.StandingWithPending(board, season, request.matches[2], static_cast<int>(*around),
                                   VerificationStore::PendingKey(board, request.matches[2]), address);
    if (address != nullptr && address->over) return;
    // Written as an explicit null when nothing waits, so the key is present in both the 200 and
    // the 404 answer. A player whose first score is still waiting gets a 404 that carries it.
    const nlohmann::json pendingJson = pending ? nlohmann::json(*pending) : nlohmann::json(nullptr);
    if (!standing)
        return Fail(response, 404, "not_ranked", "this player has no score on this board in this season",
                    {{"pending", pendingJson}});
    nlohmann::json neighbours = nlohmann::json::array();
    for (const auto& entry : standing->neighbours) neighbours.push_back(EntryJson(entry));
    Reply(response, 200,
          {{"board", board},
           {"season", season},
           {"rank", standing->self.rank},
           {"score", standing->self.score},
           {"name", standing->self.name},
           {"pending", pendingJson},
           {"neighbours", neighbours}});
}

void BoardServer::DeletePlayer(const httplib::Request& request, httplib::Response& response) {
    const std::string player = Authenticate(request, response);
    if (player.empty()) return;
    // Authentication only proves who signed; this ties the signer to the id in the path. It runs
    // after Admit, so a refused attempt still spends its nonce and counts against the signer.
    if (player != request.matches[1])
        return Fail(response, 403, "not_yours", "a player may delete only their own data");
    // Covers the boards in the configuration; the count the store returns goes to the client as
    // "lines".
    const long long lines = store_.DeletePlayer(config_.boards, player);
    Reply(response, 200, {{"deleted", true}, {"lines", lines}});
}

void BoardServer::ShowHealth(const httplib::Request&, httplib::Response& response) {
    const bool reachable = store_.Healthy();
    // The status carries the result as well, so a monitor can go by 200 or 503 without reading the
    // body.
    Reply(response, reachable ? 200 : 503, {{"ok", reachable}});
}

// Returns the board or, with a 404 written, an empty string. The route pattern demands at least
// one character, so a known board cannot be mistaken for the refusal.
std::string BoardServer::BoardOf(const httplib::Request& request, httplib::Response& response) const {
    const std::string board = request.matches[1];
    for (const auto& known : config_.boards) {
        if (known == board) return board;
    }
    Fail(response, 404, "unknown_board", "there is no board of that name");
    return {};
}

std::string BoardServer::SeasonOf(const httplib::Request& request, httplib::Response& response) const {
    // Only an absent parameter means the current season; one that is present, even if empty, has
    // to pass ValidSeason.
    if (!request.has_param("season")) return BoardStore::SeasonOf(std::chrono::system_clock::now());
    const std::string season = request.get_param_value("season");
    if (BoardStore::ValidSeason(season)) return season;
    Fail(response, 400, "bad_season", "a season is a month as YYYY-MM, or all");
    return {};
}

// Gives the address that limits and the log go by. The header is read only when the connection
// itself comes from the configured proxy; from any other peer it is ignored, as a client can write
// whatever it likes there.
std::string BoardServer::ClientAddress(const httplib::Request& request) const {
    if (config_.trustedProxy.empty() || request.remote_addr != config_.trustedProxy) return request.remote_addr;
    const std::string forwarded = request.get_header_value("X-Forwarded-For");
    // The proxy appends the address it saw, so only the last hop is its word; earlier ones are
    // whatever the client sent.
    const std::size_t comma = forwarded.find_last_of(',');
    // Takes what follows the last comma, or the whole text when there is none: "a, b, c" gives "
    // c", and the next two lines trim it to "c".
    std::string hop = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    hop.erase(0, hop.find_first_not_of(' '));
    // For an empty or all-blank hop find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // erase leaves an empty string and does not throw.
    hop.erase(hop.find_last_not_of(' ') + 1);
    const bool looksLikeAddress =
        !hop.empty() && hop.size() <= 45 && hop.find_first_not_of("0123456789abcdefABCDEF:.") == std::string::npos;
    // A missing or malformed hop falls back to the proxy's own address, so such requests share one
    // counter instead of going uncounted.
    return looksLikeAddress ? hop : request.remote_addr;
}

void BoardServer::LogRequest(const httplib::Request& request, const httplib::Response& response) const {
    Clock::time_point& start = RequestStart();
    // An unset mark means the request never reached the pre-routing step; it is logged as 0.0 ms
    // instead of the time since the clock's epoch.
    const double ms =
        start == Clock::time_point{} ? 0.0 : std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Cleared through the reference so that the next request on this fiber or thread cannot
    // inherit this start time.
    start = {};
    const std::string player = request.get_header_value(BoardSignature::PlayerHeader);
    // This is the id the header claims, shown whether or not the signature held. Only a
    // well-formed id is printed; anything else becomes "-".
    const std::string shownPlayer = SubmissionRules::ValidPlayerId(player) ? player : "-";
    // One write of the whole line (well under the size the system writes at once), so that the
    // loop threads' lines never interleave and no thread waits on a lock to log.
    char line[512];
    const int length =
        std::snprintf(line, sizeof line, "%s %s %d %.1fms addr=%s player=%s\n", Printable(request.method, 10).c_str(),
                      Printable(request.path, 200).c_str(), response.status, ms,
                      Printable(ClientAddress(request), 45).c_str(), shownPlayer.c_str());
    // snprintf returns the length the full text would have had, which can exceed the buffer, so
    // the size is capped at 511, the characters really there without the closing null. A negative
    // result means formatting failed and nothing is written.
    if (length > 0)
        (void)::write(STDERR_FILENO, line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
}

}  // namespace board
