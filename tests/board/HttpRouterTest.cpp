// The router answers requests on several request threads at once, from its very first requests
// (run under ThreadSanitizer too, which sees whether the router's first use is safe to share).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "board/HttpRouter.h"
#include "board/RequestStream.h"

namespace board::testing {
namespace {

bool AnswerOne(HttpRouter& router, const std::string& path) {
    RequestStream stream(-1, "GET " + path + " HTTP/1.1\r\nHost: board\r\n\r\n", "127.0.0.1", 40000,
                         std::chrono::milliseconds(1000));
    bool clientClosed = false;
    return router.Answer(stream, false, clientClosed);
}

TEST(HttpRouter, AnswersAFreshRoutersFirstRequestsOnSeveralThreadsAtOnce) {
    HttpRouter router;
    std::promise<void> freed;
    std::shared_future<void> free = freed.get_future().share();
    bool held = false;
    router.Get("/held", [&](const httplib::Request&, httplib::Response& response) {
        // Held open until the other request has been answered beside it.
        held = free.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        response.set_content("held", "text/plain");
    });
    router.Get("/free", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("free", "text/plain");
    });

    bool heldAnswered = false;
    bool freeAnswered = false;
    std::thread first([&] { heldAnswered = AnswerOne(router, "/held"); });
    std::thread second([&] {
        freeAnswered = AnswerOne(router, "/free");
        freed.set_value();
    });
    first.join();
    second.join();
    EXPECT_TRUE(freeAnswered);
    EXPECT_TRUE(heldAnswered);
    EXPECT_TRUE(held) << "one request waited for the other";
}

}  // namespace
}  // namespace board::testing
