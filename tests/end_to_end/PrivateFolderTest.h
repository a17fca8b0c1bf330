#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs/Prefs.h"
#include "support/ScratchFolder.h"

namespace vellix::testing {

/// A test with a private folder of its own (data folder, scripts, dumps), made before each test
/// and removed after it, with the preference store let go so the next test opens its own.
class PrivateFolderTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::Prefs::Use(nullptr);
    }

    testkit::ScratchFolder scratch_{"e2e"};
    const std::filesystem::path folder_ = scratch_.Path();
};

}  // namespace vellix::testing
