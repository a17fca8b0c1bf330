/*
 * Switches a MemoryPrefsStore to failing writes and checks that each kind of write throws, leaves
 * the entries as they were and keeps values out of the log, then that writing works again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "platform/core/Log.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PrefsWriteError.h"

namespace platform {
namespace {

TEST(MemoryPrefsStoreTest, FailingWritesThrowChangeNothingAndComeBackWhenSwitchedOff) {
    MemoryPrefsStore store;
    store.SetInt("coins", 100);
    store.SetString("token", "old-token");
    const std::vector<PrefsEntry> before = store.AllEntries();

    store.SetFailWrites(true);
    LogCapture capture;
    // Deleting a missing key is in the list too: it has to throw although it would change nothing.
    const std::vector<std::pair<std::string, std::function<void()>>> writes = {
        {"SetInt", [&] { store.SetInt("coins", 250); }},
        {"SetInt of a new key", [&] { store.SetInt("gems", 5); }},
        {"SetString", [&] { store.SetString("token", "new-secret-token"); }},
        {"DeleteKey", [&] { store.DeleteKey("coins"); }},
        {"DeleteKey of a missing key", [&] { store.DeleteKey("absent"); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        try {
            write();
            // Reached only when the write did not throw. An exception of another type is not
            // caught here and fails the test.
            ADD_FAILURE() << "the write was accepted";
        } catch (const PrefsWriteError& error) {
            EXPECT_STREQ(error.what(), "Could not store preference value");
        }
        EXPECT_EQ(store.AllEntries(), before);
    }
    // The key may be logged, which helps to find the failing write; the value may not.
    EXPECT_TRUE(capture.Contains("'coins'"));
    EXPECT_FALSE(capture.Contains("new-secret-token")) << "values must never reach the log";

    store.SetFailWrites(false);
    store.SetInt("coins", 250);
    EXPECT_EQ(store.GetInt("coins"), 250);
}

}  // namespace
}  // namespace platform
