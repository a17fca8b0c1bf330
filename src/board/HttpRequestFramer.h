#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace board {

/// Finds where one HTTP/1.x request ends in the bytes a connection received, within bounds, and
/// rewrites it in a plain form: the request line, the headers as sent (without Content-Length,
/// Transfer-Encoding and Expect), "Content-Length: <n>" and the body, de-chunked. Bytes arrive in
/// pieces: Feed is called with everything received so far and goes on where it stopped, so a
/// request sent a byte at a time costs no more than one sent at once.
///
/// Refused, and the connection should close: a head over maxHeadBytes or with more than
/// maxHeaders headers (431), a request line over 8192 bytes (414), a body over maxBodyBytes,
/// chunked or not (413, found as soon as it is announced or crossed, never after reading it
/// all), and every request whose length is ambiguous (400: Content-Length beside
/// Transfer-Encoding, two different Content-Lengths, a malformed chunk, a folded header).
class HttpRequestFramer {
public:
    struct Limits {
        std::size_t maxHeadBytes = 16384;  ///< request line, headers and chunk trailers together
        std::size_t maxHeaders = 64;
        std::size_t maxBodyBytes = 4096;
        /// A POST whose path ends so (a submission carrying its replay) may have a body up to
        /// maxLargeBodyBytes instead; empty: none may.
        std::string largeBodyPathSuffix;
        std::size_t maxLargeBodyBytes = 0;
    };
    enum class Result { NeedMore, Complete, Refused };

    explicit HttpRequestFramer(Limits limits);

    /// Looks at received, the connection's bytes not yet taken by an earlier request.
    Result Feed(const std::string& received);
    /// True once when the head asked for "100 Continue" and its body has not come yet.
    bool TakeContinueRequest();
    /// After Complete: the request in its plain form, and how many bytes of received it took.
    const std::string& Request() const { return request_; }
    std::size_t Consumed() const { return pos_; }
    /// After Refused: the status, error code and message to answer with.
    int RefusalStatus() const { return refusalStatus_; }
    const std::string& RefusalCode() const { return refusalCode_; }
    const std::string& RefusalMessage() const { return refusalMessage_; }
    /// Forgets the request, for the next one on the connection.
    void Reset();

    /// The longest request line taken.
    static constexpr std::size_t MaxRequestLineBytes = 8192;

private:
    enum class Phase { RequestLine, Headers, FixedBody, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

    /// The next whole line of received from pos_ (without its CR LF), advancing pos_; false when
    /// it has not all arrived (line is then the part that has).
    bool NextLine(const std::string& received, std::string_view& line);
    Result Step(const std::string& received);
    Result TakeRequestLine(std::string_view line);
    Result TakeHeader(std::string_view line);
    Result EndOfHead();
    Result TakeChunkSize(std::string_view line);
    Result TakeTrailer(std::string_view line);
    Result Finish();
    Result Refuse(int status, const char* code, const char* message);
    /// The body limit of the request with this method and target.
    std::size_t BodyLimitOf(std::string_view method, std::string_view target) const;

    Limits limits_;
    Phase phase_ = Phase::RequestLine;
    std::size_t pos_ = 0;
    std::size_t searched_ = 0;  ///< received holds no line end before this
    std::size_t headBytes_ = 0;
    std::size_t headerCount_ = 0;
    std::string head_;
    std::string body_;
    std::string request_;
    bool hasLength_ = false;
    unsigned long long length_ = 0;
    bool chunked_ = false;
    bool wantsContinue_ = false;
    bool continueTaken_ = false;
    unsigned long long chunkLeft_ = 0;
    std::size_t bodyLimit_ = 0;
    int refusalStatus_ = 0;
    std::string refusalCode_;
    std::string refusalMessage_;
};

}  // namespace board
