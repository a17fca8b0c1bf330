// A game killed mid-write (crash, power button, task manager) must not lose a value it was
// told had been stored.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "PrefsTestSupport.h"
#include "platform/core/Log.h"
#include "platform/prefs/SqlitePrefsStore.h"

namespace platform {
namespace {

// The writer: counts up from the stored value, one committed write per step, and tells the
// parent each value once SetInt has returned. Never returns.
[[noreturn]] void CountUpForever(const std::filesystem::path& file, int reportTo) {
    auto store = SqlitePrefsStore::Open(file);
    for (int counter = store->GetInt("counter") + 1;; ++counter) {
        store->SetInt("counter", counter);
        if (write(reportTo, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) _exit(1);
    }
}

bool ReadAcknowledged(int from, int& value) {
    return read(from, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

TEST(SqlitePrefsStoreCrashTest, KilledWriterNeverLosesAnAcknowledgedValue) {
    prefs_test::ScratchFolder folder;
    const std::filesystem::path file = folder.StoreFile();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int stored = 0;  // what the store held before the current writer started

    for (int run = 0; run < 24; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(pipeEnds[0]);
            CountUpForever(file, pipeEnds[1]);
        }
        close(pipeEnds[1]);

        // Kill at a random moment: after a random number of acknowledged writes (none at all
        // means mid-open, possibly while the file is being created), plus a random delay.
        const int waitFor = std::uniform_int_distribution<int>(0, 400)(random);
        int acknowledged = stored;
        for (int seen = 0, value = 0; seen < waitFor && ReadAcknowledged(pipeEnds[0], value); ++seen)
            acknowledged = value;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random)));
        ASSERT_EQ(kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        for (int value = 0; ReadAcknowledged(pipeEnds[0], value);) acknowledged = value;
        close(pipeEnds[0]);

        LogCapture capture;
        auto store = SqlitePrefsStore::Open(file);
        ASSERT_FALSE(store->InMemory());
        const int found = store->GetInt("counter");
        // At most one write can have committed without being acknowledged yet.
        EXPECT_GE(found, acknowledged);
        EXPECT_LE(found, acknowledged + 1);
        EXPECT_FALSE(capture.Contains("moved it aside")) << "a crash must never leave a damaged store";
        stored = found;
    }
}

}  // namespace
}  // namespace platform
