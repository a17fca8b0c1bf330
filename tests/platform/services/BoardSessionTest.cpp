#include "platform/services/BoardSession.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/BoardClient.h"
#include "protocol/BoardSignature.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A transport whose replies come later, when the test hands them out, as the browser's fetch
/// answers on its event loop: Send only keeps the request.
class LaterTransport : public BoardTransport {
public:
    void Send(const BoardRequest& request, std::function<void(BoardReply)> answered) override {
        waiting_.push_back({request, std::move(answered)});
        sent_.push_back(request.method + " " + request.path.substr(0, request.path.find('?')));
    }
    /// Answers the oldest request still waiting.
    void Answer(int status, const std::string& body) {
        ASSERT_FALSE(waiting_.empty());
        auto [request, answered] = std::move(waiting_.front());
        waiting_.pop_front();
        answered(BoardReply{true, status, body, ""});
    }
    std::size_t Waiting() const { return waiting_.size(); }
    const BoardRequest& Next() const { return waiting_.front().first; }
    const std::vector<std::string>& Sent() const { return sent_; }

private:
    std::deque<std::pair<BoardRequest, std::function<void(BoardReply)>>> waiting_;
    std::vector<std::string> sent_;
};

class BoardSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vellix-session-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data_ = pattern;
        outbox_.emplace(BoardOutbox::InDirectory(data_));
        session_.emplace(
            transport_, BoardSession::Options{"http://board.example", "classic", data_}, *outbox_,
            [] { return std::string("Ann"); }, [this](bool reachable) { reached_.push_back(reachable); });
    }
    void TearDown() override {
        session_.reset();
        outbox_.reset();
        std::error_code ignored;
        fs::remove_all(data_, ignored);
    }

    fs::path data_;
    LaterTransport transport_;
    std::optional<BoardOutbox> outbox_;
    std::optional<BoardSession> session_;
    std::vector<bool> reached_;
};

// Replies that come after Send has returned carry the session on step by step: one request at a
// time, registration before the first score, each score crossed off as its reply comes, and the
// pass done only with the last one.
TEST_F(BoardSessionTest, RepliesThatComeLaterCarryAPassThroughInOrder) {
    outbox_->Add(40, 60);
    outbox_->Add(41, 61);
    std::optional<bool> passed;
    session_->SendOutbox([&](bool sent) { passed = sent; });
    const std::string scores = "POST /v1/boards/classic/scores";
    for (const auto& [expected, status, body] : std::vector<std::tuple<std::string, int, std::string>>{
             {"POST /v1/players", 201, R"({"id":"p1","token":"t1"})"},
             {scores, 200, R"({"accepted":true})"},
             {scores, 200, R"({"accepted":true})"}}) {
        ASSERT_EQ(transport_.Waiting(), 1u) << "one request at a time";
        EXPECT_EQ(transport_.Sent().back(), expected);
        EXPECT_FALSE(passed.has_value()) << "done before its last reply";
        transport_.Answer(status, body);
    }
    EXPECT_EQ(transport_.Waiting(), 0u);
    ASSERT_TRUE(passed.has_value());
    EXPECT_TRUE(*passed);
    EXPECT_EQ(outbox_->Count(), 0u);
    EXPECT_EQ(reached_, std::vector<bool>({true, true, true}));
}

// A stale refusal answered later still corrects the clock: the same score is signed anew with
// the board's time, and the second try is the one that counts.
TEST_F(BoardSessionTest, AStaleRefusalAnsweredLaterIsSignedAgainWithTheBoardsTime) {
    BoardCredentials{"http://board.example", "p1", "t1"}.Save(BoardCredentials::InDirectory(data_));
    outbox_->Add(40, 60);
    std::optional<bool> passed;
    session_->SendOutbox([&](bool sent) { passed = sent; });
    const long long boardNow = static_cast<long long>(std::time(nullptr)) + 3600;
    transport_.Answer(401, json{{"error", "stale_timestamp"}, {"server_time", boardNow}}.dump());
    ASSERT_EQ(transport_.Waiting(), 1u);
    std::string stamp;
    for (const auto& [name, value] : transport_.Next().headers) {
        if (name == BoardSignature::TimestampHeader) stamp = value;
    }
    EXPECT_NEAR(static_cast<double>(std::stoll(stamp)), static_cast<double>(boardNow), 5.0);
    transport_.Answer(200, R"({"accepted":true})");
    ASSERT_TRUE(passed.has_value());
    EXPECT_TRUE(*passed);
    EXPECT_NEAR(static_cast<double>(session_->ClockOffsetSeconds()), 3600.0, 5.0);
}

}  // namespace
}  // namespace platform
