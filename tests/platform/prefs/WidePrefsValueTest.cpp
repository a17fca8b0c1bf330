/*
 * Writes numbers at and beyond the 32-bit limits through the file-backed store, opens the file
 * again, and puts the same rows into the in-memory store, so that one loop holds both kinds to the
 * same answers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "PrefsTestSupport.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/SqlitePrefsStore.h"

namespace platform {
namespace {

// 64-bit values survive the file, values that fit 32 bits stay plain integers that older
// readers still see, and 32-bit values written before read back through GetInt64.
TEST(WidePrefsValueTest, SixtyFourBitValuesRoundTripAndStayReadableAsThirtyTwoBits) {
    struct Row {
        std::int64_t value;
        bool fitsInt;
    };
    const std::vector<Row> rows = {
        {0, true},
        {2147483647, true},
        {2147483648, false},  // 2038-01-19 03:14:08 UTC
        {-2147483649, false},
        {std::numeric_limits<std::int64_t>::max(), false},
        {std::numeric_limits<std::int64_t>::min(), false},
    };
    prefs_test::ScratchFolder folder;
    {
        // The writing store goes at the end of this block, so the reads below come from a second
        // store opened on the file.
        auto store = SqlitePrefsStore::Open(folder.StoreFile());
        store->SetInt("old", 1767225600);
        for (std::size_t i = 0; i < rows.size(); ++i) store->SetInt64("wide" + std::to_string(i), rows[i].value);
    }
    auto reopened = SqlitePrefsStore::Open(folder.StoreFile());
    MemoryPrefsStore memory;
    for (std::size_t i = 0; i < rows.size(); ++i) memory.SetInt64("wide" + std::to_string(i), rows[i].value);
    for (PrefsStore* store : std::vector<PrefsStore*>{reopened.get(), &memory}) {
        EXPECT_EQ(reopened->GetInt64("old"), 1767225600);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string key = "wide" + std::to_string(i);
            EXPECT_EQ(store->GetInt64(key), rows[i].value) << key;
            // No row holds -7, so getting it proves the fallback was used; 2147483648 merely cut
            // to 32 bits would come back as -2147483648.
            EXPECT_EQ(store->GetInt(key, -7), rows[i].fitsInt ? static_cast<int>(rows[i].value) : -7) << key;
        }
        EXPECT_EQ(store->GetInt64("missing", 42), 42);
    }
}

}  // namespace
}  // namespace platform
