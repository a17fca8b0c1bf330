#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Runtime.h"
#include "support/ScratchFolder.h"

namespace vellix::testing {

/// A test with process state of its own and a private folder (data folder, scripts, dumps),
/// made before each test and gone after it.
class PrivateFolderTest : public ::testing::Test {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;
    testkit::ScratchFolder scratch_{"e2e"};
    const std::filesystem::path folder_ = scratch_.Path();
};

}  // namespace vellix::testing
