/*
 * Checks that UrlOpener::Open accepts only http and https addresses, and that without a desktop an
 * accepted address is still recorded and logged.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/UrlOpener.h"

namespace platform {
namespace {

TEST(UrlOpenerTest, OpensOnlyWebAddressesAndHeadlessRunsOnlyLog) {
    LogCapture log;
    platform::Runtime runtime;
    UrlOpener::SetDesktopAvailable(false);
    struct Case {
        const char* url;
        bool opened;
    };
    for (const Case& c : {Case{"https://example.org/vellix", true}, Case{"HTTP://example.org", true},
                          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                          Case{"https://", false}, Case{"ftp://example.org", false}, Case{"", false}}) {
        EXPECT_EQ(UrlOpener::Open(c.url), c.opened) << c.url;
    }
    // Refused addresses leave no entry; accepted ones keep their order and spelling.
    EXPECT_EQ(UrlOpener::History(), (std::vector<std::string>{"https://example.org/vellix", "HTTP://example.org"}));
    EXPECT_TRUE(log.Contains("Refused to open 'file:///etc/passwd'"));
    EXPECT_TRUE(log.Contains("headless"));
}

}  // namespace
}  // namespace platform
