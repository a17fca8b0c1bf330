/*
 * Checks which store Prefs::Store() hands out before, during and after another is installed, under
 * a Runtime that outlives every call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"

namespace platform {
namespace {

TEST(PrefsTest, ServesAnInMemoryStoreUntilOneIsInstalledAndAFreshOneAfterReset) {
    platform::Runtime runtime;
    Prefs::Store().SetInt("coins", 3);
    EXPECT_EQ(Prefs::Store().GetInt("coins"), 3);

    auto installed = std::make_unique<MemoryPrefsStore>();
    installed->SetString("name", "Ada");
    // Taken before the move, which leaves installed null.
    PrefsStore* expected = installed.get();
    Prefs::Use(std::move(installed));
    EXPECT_EQ(&Prefs::Store(), expected);
    EXPECT_EQ(Prefs::Store().GetString("name"), "Ada");
    EXPECT_FALSE(Prefs::Store().HasKey("coins"));

    Prefs::Use(nullptr);
    // Neither the installed store nor the first one's coins come back.
    EXPECT_TRUE(Prefs::Store().AllEntries().empty());
}

}  // namespace
}  // namespace platform
