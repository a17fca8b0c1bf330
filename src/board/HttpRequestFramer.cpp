/*
 * Cuts one HTTP/1.x request at a time out of a growing buffer and writes it anew as a plain head
 * with a single Content-Length and the decoded body. Feed repeats Step, which moves from the
 * request line through the headers to a fixed body, or to chunks and their trailers, and ends in
 * Finish or Refuse. Offsets into the buffer are kept between calls, so the caller may only append
 * to it until the result is Complete. It then takes the request, erases the consumed bytes and
 * calls Reset before feeding again.
 */
#include "board/HttpRequestFramer.h"

#include <algorithm>
#include <cctype>

namespace board {
namespace {

// A chunk-size line: hex digits and perhaps extensions; nothing honest needs more.
constexpr std::size_t MaxChunkLineBytes = 1024;

// Compares without regard to case. The sizes are checked first because std::equal is given no end
// for b; the casts are needed because tolower is undefined for negative char values.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The characters a header name may have. A space is not among them, so "Content-Length : 5" is
// refused instead of being read as some other header.
bool TokenCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Refuses control characters except tab; bytes from 0x80 up pass. A stray CR or NUL therefore
// cannot get into the head that is written anew with its own line ends.
bool PlainText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == '\t' || (u >= 0x20 && u != 0x7f);
    });
}

bool Digits(std::string_view text) {
    // Eighteen digits at most: 999999999999999999 fits an unsigned long long, so std::stoull
    // cannot throw on text accepted here. Signs and the empty text are refused too.
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

HttpRequestFramer::HttpRequestFramer(Limits limits) : limits_(limits) {}

// Assigning a fresh framer clears phase, offsets, counters, flags and body together and keeps the
// limits.
void HttpRequestFramer::Reset() { *this = HttpRequestFramer(limits_); }

std::size_t HttpRequestFramer::BodyLimitOf(std::string_view method, std::string_view target) const {
    // The query is cut off first: with a suffix of "/import", a POST to "/a/import?x=1" has the
    // path "/a/import" and gets the larger bound.
    const std::string_view path = target.substr(0, target.find('?'));
    const std::string& suffix = limits_.largeBodyPathSuffix;
    const bool large = method == "POST" && !suffix.empty() && path.size() >= suffix.size() &&
                       path.substr(path.size() - suffix.size()) == suffix;
    // The larger of the two, so a large-body setting below the ordinary one does not lower the
    // bound.
    return large ? std::max(limits_.maxBodyBytes, limits_.maxLargeBodyBytes) : limits_.maxBodyBytes;
}

bool HttpRequestFramer::TakeContinueRequest() {
    // Only while a body is still to come; a request without one has already finished in EndOfHead.
    // ChunkSize comes round again after each chunk, which is why continueTaken_ is needed.
    const bool awaitingBody = phase_ == Phase::FixedBody || phase_ == Phase::ChunkSize;
    if (!wantsContinue_ || continueTaken_ || !awaitingBody) return false;
    continueTaken_ = true;
    return true;
}

// A step answers NeedMore both when it has advanced and when it lacks bytes; the offset and the
// phase tell the two apart. For "5\r\nhello\r\n" the size, the data and the line end each move
// something, and the next step, finding no bytes, moves nothing and ends the loop.
HttpRequestFramer::Result HttpRequestFramer::Feed(const std::string& received) {
    for (;;) {
        const std::size_t before = pos_;
        const Phase phaseBefore = phase_;
        const Result result = Step(received);
        if (result != Result::NeedMore || phase_ == Phase::Done) return result;
        if (pos_ == before && phase_ == phaseBefore) return Result::NeedMore;
    }
}

bool HttpRequestFramer::NextLine(const std::string& received, std::string_view& line) {
    // A line arriving a byte at a time is searched once, not once per byte.
    const std::size_t end = received.find('\n', std::max(pos_, searched_));
    if (end == std::string::npos) {
        // Not all here yet: the caller refuses a line already past its bound.
        searched_ = received.size();
        // The partial line is handed out without moving pos_, so the same bytes come back, longer,
        // at the next call.
        line = std::string_view(received).substr(pos_);
        return false;
    }
    line = std::string_view(received).substr(pos_, end - pos_);
    // A line may end in LF alone; just one CR before it is dropped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end + 1;
    return true;
}

HttpRequestFramer::Result HttpRequestFramer::Step(const std::string& received) {
    std::string_view line;
    switch (phase_) {
        case Phase::RequestLine:
        case Phase::Headers:
        case Phase::Trailers: {
            const std::size_t start = pos_;
            const bool whole = NextLine(received, line);
            const std::size_t taken = whole ? pos_ - start : line.size();
            // Tested before the head's total, so an overlong request line is answered 414 and not
            // 431, even while its end has not arrived.
            if (phase_ == Phase::RequestLine && line.size() > MaxRequestLineBytes) {
                return Refuse(414, "uri_too_long", "the request line is too long");
            }
            // Line ends count too. A partial line is compared but not added, because it will be
            // seen again: with 100 bytes counted and 40 of a line here, 140 is tested and 100
            // kept.
            if (headBytes_ + taken > limits_.maxHeadBytes) {
                return Refuse(431, "headers_too_large", "the request's headers are too large");
            }
            if (!whole) return Result::NeedMore;
            headBytes_ += taken;
            if (phase_ == Phase::RequestLine) return TakeRequestLine(line);
            if (phase_ == Phase::Headers) return TakeHeader(line);
            return TakeTrailer(line);
        }
        case Phase::FixedBody: {
            const std::size_t available = received.size() - pos_;
            // The body waits in the caller's buffer and is copied once when whole. EndOfHead has
            // already held length_ to the bound, which limits how long this wait can let the
            // buffer grow.
            if (available < length_) return Result::NeedMore;
            body_.assign(received, pos_, length_);
            pos_ += length_;
            return Finish();
        }
        case Phase::ChunkSize: {
            const bool whole = NextLine(received, line);
            // Tested before wholeness, so a size line that does not end is refused instead of
            // being collected.
            if (line.size() > MaxChunkLineBytes) return Refuse(400, "bad_chunk", "a chunk size line is too long");
            if (!whole) return Result::NeedMore;
            return TakeChunkSize(line);
        }
        case Phase::ChunkData: {
            const std::size_t take =
                static_cast<std::size_t>(std::min<unsigned long long>(chunkLeft_, received.size() - pos_));
            body_.append(received, pos_, take);
            pos_ += take;
            // With 10 bytes left and 4 here, 4 are moved and 6 remain; Feed steps once more, takes
            // none and waits.
            chunkLeft_ -= take;
            if (chunkLeft_ > 0) return Result::NeedMore;
            phase_ = Phase::ChunkEnd;
            return Result::NeedMore;
        }
        case Phase::ChunkEnd: {
            const bool whole = NextLine(received, line);
            // Only a CR and an LF belong here, so a lone CR is waited on, while more than two
            // bytes without an LF show that the size was wrong.
            if (!whole)
                return line.size() > 2 ? Refuse(400, "bad_chunk", "a chunk does not end where its size says")
                                       : Result::NeedMore;
            if (!line.empty()) return Refuse(400, "bad_chunk", "a chunk does not end where its size says");
            phase_ = Phase::ChunkSize;
            return Result::NeedMore;
        }
        case Phase::Done: return Result::Complete;
    }
    return Result::NeedMore;
}

// The phase stays at RequestLine for an empty line, but its bytes count towards the head, so empty
// lines without end run into the 431.
HttpRequestFramer::Result HttpRequestFramer::TakeRequestLine(std::string_view line) {
    // Empty lines before a request are allowed (some clients send one after a body).
    if (line.empty()) return Result::NeedMore;
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    // Exactly two spaces are allowed; guessing where a target with a space in it ends could give a
    // different request from the one meant.
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
        return Refuse(400, "bad_request", "the request line is malformed");
    }
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    const bool methodOk = !method.empty() && method.size() <= 16 &&
                          std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // PlainText lets a tab through for header values, so it is excluded here separately.
    if (!methodOk || target.empty() || !PlainText(target) || target.find('\t') != std::string_view::npos) {
        return Refuse(400, "bad_request", "the request line is malformed");
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Refuse(505, "http_version", "only HTTP/1.0 and 1.1 are spoken");
    head_.assign(line);
    head_ += "\r\n";
    // Fixed now, because both EndOfHead and TakeChunkSize measure the body against it.
    bodyLimit_ = BodyLimitOf(method, target);
    phase_ = Phase::Headers;
    return Result::NeedMore;
}

HttpRequestFramer::Result HttpRequestFramer::TakeHeader(std::string_view line) {
    if (line.empty()) return EndOfHead();
    // Headers dropped below are counted as well, so repeating them does not get round the bound.
    if (++headerCount_ > limits_.maxHeaders)
        return Refuse(431, "headers_too_large", "the request has too many headers");
    if (line.front() == ' ' || line.front() == '\t')
        return Refuse(400, "bad_request", "folded header lines are not taken");
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return Refuse(400, "bad_request", "a header line is malformed");
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Trimmed(line.substr(colon + 1));
    if (!std::all_of(name.begin(), name.end(), TokenCharacter) || !PlainText(value)) {
        return Refuse(400, "bad_request", "a header line is malformed");
    }
    // Content-Length, Transfer-Encoding and Expect steer the framer and are not copied to head_.
    // The request handed on thus holds no length or coding that disagrees with its body.
    if (SameWord(name, "Content-Length")) {
        if (!Digits(value)) return Refuse(400, "bad_request", "Content-Length is not a number");
        const unsigned long long length = std::stoull(std::string(value));
        // Numbers are compared, not text: "5" and "05" agree and pass, while 5 and 6 leave the end
        // of the body in doubt.
        if (hasLength_ && length != length_) return Refuse(400, "bad_request", "two different Content-Length headers");
        hasLength_ = true;
        length_ = length;
        return Result::NeedMore;
    }
    if (SameWord(name, "Transfer-Encoding")) {
        // The whole value must be the one word, so "gzip, chunked" is refused, and so is a second
        // such header.
        if (!SameWord(value, "chunked") || chunked_)
            return Refuse(501, "not_implemented", "only the chunked transfer coding is taken");
        chunked_ = true;
        return Result::NeedMore;
    }
    if (SameWord(name, "Expect")) {
        if (!SameWord(value, "100-continue"))
            return Refuse(417, "expectation_failed", "only 100-continue is understood");
        wantsContinue_ = true;
        return Result::NeedMore;
    }
    head_.append(name);
    head_ += ": ";
    head_.append(value);
    head_ += "\r\n";
    return Result::NeedMore;
}

HttpRequestFramer::Result HttpRequestFramer::EndOfHead() {
    // The two could place the end of the body differently, and the bytes between would be taken
    // for the next request.
    if (hasLength_ && chunked_) return Refuse(400, "bad_request", "Content-Length and Transfer-Encoding together");
    if (hasLength_ && length_ > bodyLimit_) return Refuse(413, "body_too_large", "the request body is too large");
    if (chunked_) {
        phase_ = Phase::ChunkSize;
    } else if (hasLength_ && length_ > 0) {
        // A length of 0 goes straight to Finish. A chunked body has no total yet, so TakeChunkSize
        // checks its bound chunk by chunk.
        phase_ = Phase::FixedBody;
    } else {
        return Finish();
    }
    return Result::NeedMore;
}

HttpRequestFramer::Result HttpRequestFramer::TakeChunkSize(std::string_view line) {
    // Extensions after the semicolon are ignored: "1A;name=v" gives "1A", which is 26 bytes.
    const std::string_view digits = Trimmed(line.substr(0, line.find(';')));
    // Fifteen hex digits are 60 bits, so neither std::stoull nor the sum below can overflow.
    // Checking each digit also refuses "0x1A", which stoull would accept in base 16.
    if (digits.empty() || digits.size() > 15 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        })) {
        return Refuse(400, "bad_chunk", "a chunk size is malformed");
    }
    const unsigned long long size = std::stoull(std::string(digits), nullptr, 16);
    // Refused on the announced size, before the data comes: with a bound of 100 and 90 bytes held,
    // a chunk of "B" (11) would make 101.
    if (body_.size() + size > bodyLimit_) return Refuse(413, "body_too_large", "the request body is too large");
    if (size == 0) {
        phase_ = Phase::Trailers;
        return Result::NeedMore;
    }
    chunkLeft_ = size;
    phase_ = Phase::ChunkData;
    return Result::NeedMore;
}

HttpRequestFramer::Result HttpRequestFramer::TakeTrailer(std::string_view line) {
    if (line.empty()) return Finish();
    // Trailer fields are read past (they count against the head's bounds) and not kept.
    if (++headerCount_ > limits_.maxHeaders)
        return Refuse(431, "headers_too_large", "the request has too many headers");
    return Result::NeedMore;
}

HttpRequestFramer::Result HttpRequestFramer::Finish() {
    request_ = head_;
    // Counted from the decoded body, so chunks of 5 and 4 bytes come out as "Content-Length: 9"
    // and a request without a body gets 0.
    request_ += "Content-Length: " + std::to_string(body_.size()) + "\r\n\r\n";
    request_ += body_;
    phase_ = Phase::Done;
    return Result::Complete;
}

// Only records the answer; the phase stays where it was, so the caller must not feed this framer
// again without a Reset.
HttpRequestFramer::Result HttpRequestFramer::Refuse(int status, const char* code, const char* message) {
    refusalStatus_ = status;
    refusalCode_ = code;
    refusalMessage_ = message;
    return Result::Refused;
}

}  // namespace board
