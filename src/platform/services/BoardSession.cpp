/*
 * Fetches top lists, ranks and replays from an online score board, registers the player, and sends
 * the scores waiting in the outbox. Each request goes to the transport with a callback that
 * captures the session, so the session must outlive every request still open; the callback passes
 * the reply to a reading method that checks it and builds the result. Reads go unsigned, while
 * score submissions and deletion are signed with the stored credentials, which must exist before
 * Signed is called. Sending takes one score at a time, and a score leaves the outbox once the
 * board accepts it or refuses it for good. Replies also update two pieces of shared state: whether
 * the board was last reachable, and the offset between its clock and this computer's.
 */
#include "platform/services/BoardSession.h"

#include <cctype>
#include <climits>
#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/BoardClient.h"
#include "platform/services/JsonText.h"
#include "protocol/Base64.h"
#include "protocol/BoardSignature.h"

namespace platform {
namespace {

using nlohmann::json;

// Refusals the board names for a score it will never take; any other answer keeps the score.
constexpr const char* kRefusedForGood[] = {
    "bad_request", "bad_name",        "implausible_score",  "implausible_run",   "replay_required",
    "bad_replay",  "replay_mismatch", "unknown_simulation", "too_many_refusals", "replay_taken"};
// Rows a top list or neighbourhood may have.
constexpr std::size_t kMaxRows = 100;
// Upper bound for ranks and scores read from replies; two values within it can still be added
// without overflowing a long long.
constexpr long long kMaxScore = LLONG_MAX / 2;

// Reads a whole number within minimum and maximum, both included. A missing key, a string or a
// fraction such as 3.0 gives nothing, so callers handle absent and malformed fields alike.
std::optional<long long> IntegerField(const json& object, const char* key, long long minimum, long long maximum) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    // The JSON library keeps large positive numbers as unsigned; one above LLONG_MAX would turn
    // negative in the conversion below, so it is turned away first.
    if (found->is_number_unsigned() && found->get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
        return std::nullopt;
    const long long value = found->get<long long>();
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

// A text field the game may show or send back: bounded, without control characters.
std::optional<std::string> TextMember(const json& object, const char* key, std::size_t maximum) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    std::string text = found->get<std::string>();
    if (text.size() > maximum) return std::nullopt;
    // Read as unsigned so that the bytes of UTF-8 text, all 0x80 or above, pass; as signed
    // characters they could be negative and fall below 0x20. The maximum above counts bytes too,
    // not letters.
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    }
    return text;
}

// An id or token the board issues: letters, digits, '-' and '_'.
bool IsToken(const std::string& text) {
    // Ids are put into request paths unescaped, so a '/' or '?' in one would change the route.
    if (text.empty() || text.size() > 128) return false;
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    }
    return true;
}

// The code a reply names in its "error" field, or one made from the status when that field is
// missing or not plain lower-case text. A 502 with an HTML page gives "http_502", which is in no
// refusal list, so a score met by it is kept.
std::string ErrorCode(const BoardReply& reply) {
    const json body = JsonText::Parse(reply.body);
    if (body.is_object()) {
        const auto code = TextMember(body, "error", 64);
        if (code && !code->empty() &&
            code->find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos)
            return *code;
    }
    return "http_" + std::to_string(reply.status);
}

bool RefusedForGood(const std::string& code) {
    for (const char* refused : kRefusedForGood) {
        if (code == refused) return true;
    }
    return false;
}

// The rows of a top list or neighbourhood; nothing when any row is not what the board sends.
std::optional<std::vector<BoardRow>> RowsOf(const json& entries, const std::string& self, std::string& what) {
    // One bad row voids the whole list, and what then tells the reason for the log; on success
    // what is left as it was.
    if (!entries.is_array() || entries.size() > kMaxRows) {
        what = "its rows are not a list of at most " + std::to_string(kMaxRows);
        return std::nullopt;
    }
    std::vector<BoardRow> rows;
    for (const json& entry : entries) {
        if (!entry.is_object()) {
            what = "a row is not an object";
            return std::nullopt;
        }
        const auto rank = IntegerField(entry, "rank", 1, kMaxScore);
        const auto name = TextMember(entry, "name", 128);
        const auto score = IntegerField(entry, "score", 0, kMaxScore);
        // A row may leave out its player, which then reads as empty, but a player that is present
        // and malformed makes the row invalid.
        const auto player =
            entry.contains("player") ? TextMember(entry, "player", 128) : std::optional<std::string>("");
        if (!rank || !name || !score || !player) {
            what = "a row lacks a valid rank, name, score or player";
            return std::nullopt;
        }
        // The check for an empty self keeps rows without a player from being marked as this
        // player's own when there are no credentials.
        rows.push_back(BoardRow{*rank, *name, *score, !self.empty() && *player == self, *player});
    }
    return rows;
}

BoardRequest GetRequest(const std::string& path) { return BoardRequest{"GET", path, {}, ""}; }

// Used for registering, which cannot be signed because the token only comes with its reply.
BoardRequest PostRequest(const std::string& path, std::string body) {
    return BoardRequest{"POST", path, {{"Content-Type", "application/json"}}, std::move(body)};
}

}  // namespace

BoardSession::BoardSession(BoardTransport& transport, Options options, BoardOutbox& outbox, NameSource name,
                           ReachReport report)
    : transport_(transport),
      options_(std::move(options)),
      outbox_(outbox),
      name_(std::move(name)),
      report_(std::move(report)) {}

// Board names are placed unescaped in routes, and none of the characters allowed here needs
// escaping in a path.
bool BoardSession::ValidBoard(const std::string& board) {
    if (board.empty() || board.size() > 32) return false;
    for (char c : board) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

// --- Top lists and ranks ------------------------------------------------------------------

void BoardSession::Top(const std::string& season, int start, int n, std::function<void(BoardTop)> done) {
    // Kept apart from the query so that the callback can name the route in a warning without its
    // parameters.
    const std::string route = "/v1/boards/" + options_.board + "/top";
    std::string query = "?n=" + std::to_string(n);
    if (start > 0) query += "&start=" + std::to_string(start);
    if (!season.empty()) query += "&season=" + season;
    transport_.Send(GetRequest(route + query),
                    [this, route, done = std::move(done)](const BoardReply& reply) { done(ReadTop(route, reply)); });
}

BoardTop BoardSession::ReadTop(const std::string& route, const BoardReply& reply) {
    BoardTop top;
    // Any answer below 500 shows that the board is up, even a refusal. A 404 therefore reports it
    // reachable while the returned list still has reached unset.
    Report(reply.reached && reply.status < 500);
    if (!reply.reached) return top;
    if (reply.status != 200) {
        Log::Warning("the board did not give its top list (" + ErrorCode(reply) + ")");
        return top;
    }
    const json body = JsonText::Parse(reply.body);
    // Set beforehand for the cases in which RowsOf does not run; when it runs and fails, it
    // overwrites this with its own reason.
    std::string what = !body.is_object() ? "it is not a JSON object" : "it has no entries";
    const auto season = body.is_object() ? TextMember(body, "season", 16) : std::nullopt;
    const auto rows = body.is_object() && body.contains("entries")
                          ? RowsOf(body["entries"], HaveCredentials() ? credentials_->id : "", what)
                          : std::nullopt;
    if (!season || !rows) {
        // A fault in the season is named ahead of one in the rows, unless the body is not an
        // object at all. A valid season with a bad row logs the reason from RowsOf.
        BadReply(route, season || !body.is_object() ? what : "its season is not a short text");
        return top;
    }
    top.reached = true;
    top.season = *season;
    top.rows = *rows;
    return top;
}

void BoardSession::Rank(const std::string& season, int around, std::function<void(BoardRank)> done) {
    // No credentials yet means no score sent yet: registering here would publish the name
    // before the player has played.
    if (!HaveCredentials()) {
        // Answered at once without a request, so done runs before Rank returns, and reached
        // repeats what the latest report said.
        BoardRank rank;
        rank.reached = lastReached_;
        done(rank);
        return;
    }
    const std::string route = "/v1/boards/" + options_.board + "/players/";
    std::string query = "?around=" + std::to_string(around);
    if (!season.empty()) query += "&season=" + season;
    transport_.Send(GetRequest(route + credentials_->id + query),
                    [this, route, done = std::move(done)](const BoardReply& reply) { done(ReadRank(route, reply)); });
}

BoardRank BoardSession::ReadRank(const std::string& route, const BoardReply& reply) {
    BoardRank rank;
    Report(reply.reached && reply.status < 500);
    if (!reply.reached) return rank;
    // A score the board holds until it has played its replay: told with the rank, or the 404.
    if (const json answer = JsonText::Parse(reply.body);
        answer.is_object() && answer.contains("pending") && !answer["pending"].is_null())
        rank.pending = IntegerField(answer, "pending", 0, kMaxScore);
    // A valid answer, not a failure: the board has no rank for this player. The result is reached
    // but not ranked, and may still carry the pending score read above.
    if (reply.status == 404) {
        rank.reached = true;
        return rank;
    }
    if (reply.status != 200) {
        Log::Warning("the board did not give this player's rank (" + ErrorCode(reply) + ")");
        return rank;
    }
    const json body = JsonText::Parse(reply.body);
    std::string what = "it is not a JSON object";
    const auto place = body.is_object() ? IntegerField(body, "rank", 1, kMaxScore) : std::nullopt;
    const auto score = body.is_object() ? IntegerField(body, "score", 0, kMaxScore) : std::nullopt;
    // Starts as an empty list, so a reply without neighbours is valid; it becomes nothing only
    // when RowsOf rejects the ones sent.
    std::optional<std::vector<BoardRow>> neighbours = std::vector<BoardRow>();
    const std::string self = HaveCredentials() ? credentials_->id : "";
    if (body.is_object() && body.contains("neighbours")) neighbours = RowsOf(body["neighbours"], self, what);
    if (!place || !score || !neighbours) {
        // With neighbours in order, the fault must lie in the rank or score; otherwise what holds
        // the reason from RowsOf or the one for a body that is not an object.
        BadReply(route, body.is_object() && neighbours ? "its rank or score is not a valid number" : what);
        return rank;
    }
    rank.reached = rank.ranked = true;
    rank.rank = *place;
    rank.score = *score;
    rank.neighbours = std::move(*neighbours);
    return rank;
}

// --- Replays ---------------------------------------------------------------------------------

void BoardSession::Replay(const std::string& player, const std::string& season, std::function<void(BoardReplay)> done) {
    // A player id unfit for a path is replaced by "-", so a request still goes out and done still
    // gets its result through the usual reply.
    const std::string route =
        "/v1/boards/" + options_.board + "/players/" + (IsToken(player) ? player : "-") + "/replay";
    transport_.Send(GetRequest(route + (season.empty() ? "" : "?season=" + season)),
                    [this, route, done = std::move(done)](const BoardReply& reply) { done(ReadReplay(route, reply)); });
}

BoardReplay BoardSession::ReadReplay(const std::string& route, const BoardReply& reply) {
    BoardReplay replay;
    Report(reply.reached && reply.status < 500);
    if (!reply.reached) return replay;
    // Set for every answer, whatever its status, unlike in ReadTop: reached with empty bytes tells
    // the caller that the board answered but gave no replay.
    replay.reached = true;
    if (reply.status != 200) {
        Log::Warning("the board gave no replay of that line (" + ErrorCode(reply) + ")");
        return replay;
    }
    const json body = JsonText::Parse(reply.body);
    // TextMember refuses control characters, so base64 text broken into lines is treated as
    // invalid.
    const auto text = body.is_object() ? TextMember(body, "replay", BoardTransport::kMaxReplyBytes) : std::nullopt;
    const auto bytes = text ? Base64::Decode(*text) : std::nullopt;
    if (!bytes) {
        BadReply(route, "its replay is not base64 text");
        // Takes back the value set above, to agree with BadReply, which reports the board as
        // unreachable.
        replay.reached = false;
        return replay;
    }
    replay.bytes = *bytes;
    return replay;
}

// --- Deleting the player's data -----------------------------------------------------------

void BoardSession::DeleteOnline(std::function<void(bool)> done) { DeleteOnline(1, std::move(done)); }

void BoardSession::DeleteOnline(int attempt, std::function<void(bool)> done) {
    // Never registered: there is nothing on the board.
    if (!HaveCredentials()) {
        done(true);
        return;
    }
    const BoardRequest request = Signed("DELETE", "/v1/players/" + credentials_->id, "");
    transport_.Send(request, [this, attempt, done = std::move(done)](const BoardReply& reply) {
        Report(reply.reached && reply.status < 500);
        // Signed as a submission is: a clock the board finds off is corrected, and asked again.
        if (StaleWithBoardTime(reply, attempt)) return DeleteOnline(attempt + 1, done);
        done(Deleted(reply));
    });
}

bool BoardSession::Deleted(const BoardReply& reply) {
    // ErrorCode is read only when the status is not 200. An "unknown_player" answer passes as
    // success, so repeating a deletion whose reply was lost still ends with the local data
    // cleared.
    if (!reply.reached) return false;
    // A player the board no longer knows has nothing left there either.
    if (reply.status != 200 && ErrorCode(reply) != "unknown_player") {
        Log::Warning("the board did not delete this player's data (" + ErrorCode(reply) + ")");
        return false;
    }
    // Both the credentials and the waiting scores have to go: a score left in the outbox would
    // make the next SendOutbox register the player anew and publish it.
    ForgetCredentials();
    while (auto item = outbox_.Oldest()) outbox_.Remove(item->submission);
    Log::Info("this player's online data is deleted");
    return true;
}

// --- Registering and sending scores -------------------------------------------------------

void BoardSession::EnsurePlayer(std::function<void(bool)> done) {
    if (HaveCredentials()) {
        done(true);
        return;
    }
    const std::string name = name_();
    // Without a name nothing is sent and the scores stay in the outbox for a later pass.
    if (name.empty()) {
        done(false);
        return;
    }
    transport_.Send(PostRequest("/v1/players", json{{"name", name}}.dump()),
                    [this, done = std::move(done)](const BoardReply& reply) {
                        Report(reply.reached && reply.status < 500);
                        if (!reply.reached) return done(false);
                        if (reply.status != 201) {
                            Log::Warning("the board refused to register this player (" + ErrorCode(reply) + ")");
                            return done(false);
                        }
                        const json body = JsonText::Parse(reply.body);
                        const auto id = body.is_object() ? TextMember(body, "id", 128) : std::nullopt;
                        const auto token = body.is_object() ? TextMember(body, "token", 128) : std::nullopt;
                        // The same test HaveCredentials applies to loaded credentials, so what is
                        // saved here will be accepted when read back.
                        if (!id || !token || !IsToken(*id) || !IsToken(*token)) {
                            BadReply("/v1/players", "it lacks a valid id and token");
                            return done(false);
                        }
                        // The board's address is stored with the id and token, so that
                        // HaveCredentials can turn down credentials issued by another board.
                        credentials_ = BoardCredentials{options_.url, *id, *token};
                        credentials_->Save(BoardCredentials::InDirectory(options_.dataDirectory));
                        Log::Info("registered on the board as player " + credentials_->id);
                        done(true);
                    });
}

void BoardSession::SendOutbox(std::function<void(bool)> done) {
    // Each pass sends what waited when it began; a score the board keeps failing on is tried
    // again in the next pass without holding back the ones behind it.
    std::vector<BoardOutbox::Item> waiting = outbox_.Waiting(kMaxRows);
    if (waiting.empty()) {
        done(true);
        return;
    }
    EnsurePlayer([this, waiting = std::move(waiting), done = std::move(done)](bool registered) mutable {
        if (!registered) return done(false);
        SendFrom(std::move(waiting), 0, true, std::move(done));
    });
}

void BoardSession::SendFrom(std::vector<BoardOutbox::Item> waiting, std::size_t index, bool all,
                            std::function<void(bool)> done) {
    if (index == waiting.size()) {
        // True only when no score was skipped and nothing waits any more. With 130 waiting and the
        // first 100 accepted, 30 remain and the result is false, as it is when a new score arrives
        // during the pass. Scores dropped for good do not count against it.
        done(all && outbox_.Count() == 0);
        return;
    }
    // Copied because the list itself is moved into the callback in the same call.
    const BoardOutbox::Item item = waiting[index];
    SendOne(item, 1, [this, waiting = std::move(waiting), index, all, done = std::move(done)](Sent sent) mutable {
        // Ends the pass and leaves the remaining scores in the outbox; every other outcome moves
        // on to the next one.
        if (sent == Sent::Stop) return done(false);
        SendFrom(std::move(waiting), index + 1, all && sent != Sent::Skipped, std::move(done));
    });
}

void BoardSession::SendOne(const BoardOutbox::Item& item, int attempt, std::function<void(Sent)> done) {
    const std::string name = name_();
    if (name.empty()) {
        done(Sent::Stop);
        return;
    }
    // A score whose replay has not come yet waits for it a little; an old one goes without.
    const long long age = static_cast<long long>(std::time(nullptr)) - item.created;
    // With a wait of 60 seconds, a score stored 59 seconds ago is skipped and one stored 60
    // seconds ago is sent without its replay. A negative age, from a clock set back since, also
    // sends it, so that it cannot be held up until the clock catches up.
    if (item.replay.empty() && age >= 0 && age < options_.replayWait.count()) {
        done(Sent::Skipped);
        return;
    }
    // Built anew on each attempt under the same submission id, so a repeat is recognised as the
    // same score.
    const auto [path, body] = SubmissionOf(item, name);
    transport_.Send(Signed("POST", path, body), [this, item, attempt, done = std::move(done)](const BoardReply& reply) {
        Report(reply.reached && reply.status < 500);
        // A stale refusal that taught the board's time: the same score again, signed anew.
        if (StaleWithBoardTime(reply, attempt)) return SendOne(item, attempt + 1, done);
        done(Submitted(item, reply));
    });
}

// Turns a reply into what happens to the score and to the pass: it leaves the outbox when accepted
// or dropped, and stays there on Stop and Skipped.
BoardSession::Sent BoardSession::Submitted(const BoardOutbox::Item& item, const BoardReply& reply) {
    if (!reply.reached) return Sent::Stop;
    // A 202 counts as taken too, so the score is not sent again.
    if (reply.status == 200 || reply.status == 202) {
        outbox_.Remove(item.submission);
        return Sent::Accepted;
    }
    const std::string code = ErrorCode(reply);
    if (RefusedForGood(code)) {
        // The board will never take this one; keeping it would block every later score.
        Log::Warning("the board refused a score of " + std::to_string(item.score) + " for good (" + code +
                     "); dropped");
        outbox_.Remove(item.submission);
        return Sent::Dropped;
    }
    // The score is kept. Only the credentials go, and because the pass stops here, the next one
    // registers through EnsurePlayer and sends the score under the new id.
    if (code == "bad_signature" || code == "unknown_player") {
        Log::Warning("the board no longer knows this player (" + code + "); registering again");
        ForgetCredentials();
        return Sent::Stop;
    }
    Log::Warning("the board did not take a score yet (" + code + "); retrying later");
    // The board asks everyone to wait, or is down: nothing else would fare better now.
    if (reply.status == 429 || reply.status == 503 || code == "stale_timestamp") return Sent::Stop;
    // The trouble may concern this score alone, as with "http_500", so the ones behind it still
    // get their turn.
    return Sent::Skipped;
}

std::pair<std::string, std::string> BoardSession::SubmissionOf(const BoardOutbox::Item& item,
                                                               const std::string& name) const {
    json body{{"submission", item.submission}, {"score", item.score}, {"seconds", item.seconds}, {"name", name}};
    if (item.replay.empty()) return {"/v1/boards/" + options_.board + "/scores", body.dump()};
    // The replay is raw bytes, while JSON strings must be valid UTF-8; dump() would throw on bytes
    // that are not.
    body["replay"] = Base64::Encode(item.replay);
    return {"/v1/boards/" + options_.board + "/replays", body.dump()};
}

// Expects credentials_ to be set. The signature covers method, path, timestamp, nonce and body, so
// none of them may be changed after this; the body must go out byte for byte as signed.
BoardRequest BoardSession::Signed(const std::string& method, const std::string& path, const std::string& body) const {
    // Local time moved onto the board's clock: with a local 1700000120 and an offset of -120, the
    // request is stamped 1700000000.
    const long long timestamp = static_cast<long long>(std::time(nullptr)) + clockOffset_.load();
    // Drawn for each call, so a repeated request carries a new nonce and signature instead of the
    // old ones.
    const std::string nonce = BoardSignature::RandomHex(16);
    BoardRequest request{method, path, {}, body};
    if (method == "POST") request.headers.emplace_back("Content-Type", "application/json");
    request.headers.emplace_back(BoardSignature::PlayerHeader, credentials_->id);
    request.headers.emplace_back(BoardSignature::TimestampHeader, std::to_string(timestamp));
    request.headers.emplace_back(BoardSignature::NonceHeader, nonce);
    request.headers.emplace_back(
        BoardSignature::SignatureHeader,
        BoardSignature::Sign(credentials_->token, BoardSignature::SignedText(method, path, timestamp, nonce, body)));
    return request;
}

// --- What the session keeps ---------------------------------------------------------------

bool BoardSession::HaveCredentials() {
    // Credentials in memory were checked when they were loaded or issued, so only the address is
    // compared; otherwise the file is read on every call until it holds usable ones.
    if (credentials_ && credentials_->url == options_.url) return true;
    credentials_ = BoardCredentials::Load(BoardCredentials::InDirectory(options_.dataDirectory));
    if (credentials_ && credentials_->url == options_.url && IsToken(credentials_->id) && IsToken(credentials_->token))
        return true;
    // Drops credentials that loaded but belong to another board or are malformed, so that
    // credentials_ is set only when it may be used.
    credentials_.reset();
    return false;
}

void BoardSession::ForgetCredentials() {
    credentials_.reset();
    std::error_code ignored;
    // The file must go as well, or HaveCredentials would load the same credentials again. The
    // error code form keeps a failed removal from throwing.
    std::filesystem::remove(BoardCredentials::InDirectory(options_.dataDirectory), ignored);
}

bool BoardSession::StaleWithBoardTime(const BoardReply& reply, int attempt) {
    // The order matters, because LearnBoardTime changes the clock offset: it runs last, only for a
    // first attempt the board refused as stale.
    return attempt == 1 && reply.reached && reply.status != 200 && ErrorCode(reply) == "stale_timestamp" &&
           LearnBoardTime(reply.boardTime, reply.body);
}

bool BoardSession::LearnBoardTime(const std::string& header, const std::string& body) {
    std::optional<long long> boardTime;
    // At most 12 digits keeps std::stoll within range. An absent or malformed header falls through
    // to the time in the body.
    if (!header.empty() && header.size() <= 12 && header.find_first_not_of("0123456789") == std::string::npos) {
        boardTime = std::stoll(header);
    } else if (const json parsed = JsonText::Parse(body); parsed.is_object()) {
        boardTime = IntegerField(parsed, "server_time", 0, 99'999'999'999LL);
    }
    // Before 2001 or after 5138: not a clock anyone runs.
    if (!boardTime || *boardTime < 1'000'000'000LL || *boardTime > 99'999'999'999LL) return false;
    const long long offset = *boardTime - static_cast<long long>(std::time(nullptr));
    // The offset is already in use, so signing again would give the same time and be no help;
    // false keeps the caller from repeating the request.
    if (offset == clockOffset_.load()) return false;
    clockOffset_.store(offset);
    if (!clockNoted_) {
        clockNoted_ = true;
        // The sign is turned for the reader: an offset of -120 means this clock runs ahead, and is
        // logged as 120.
        Log::Warning("this computer's clock is " + std::to_string(-offset) +
                     " s off the board's; submissions are signed with the board's time");
    }
    return true;
}

void BoardSession::Report(bool reachable) {
    // Kept for Rank, which answers from it when it sends no request.
    lastReached_ = reachable;
    report_(reachable);
}

void BoardSession::BadReply(const std::string& route, const std::string& what) {
    Log::Warning("the board's reply to " + route + " is not valid (" + what + "); the board is treated as unreachable");
    // Comes after the caller's own report for the same reply, so an unusable body overrides the
    // reachable state its status had given.
    Report(false);
}

}  // namespace platform
