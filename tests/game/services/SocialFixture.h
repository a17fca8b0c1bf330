#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Runtime.h"
#include "platform/window/HeadlessDriver.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/scene/Scene.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace vellix::testing {

/// 2026-01-01 00:00:00 UTC: where the wall clock of every social test starts.
inline constexpr std::int64_t kStartTime = 1767225600;

/// A headless engine on a fixed clock, an in-memory preference store and score table, settings
/// in memory, and a data folder of its own (removed afterwards), for the rate prompt, the share,
/// the leaderboard and the like reward.
class SocialFixture : public ::testing::Test {
protected:
    SocialFixture();
    ~SocialFixture() override;

    /// Starts a launch: a fresh engine whose scene build calls build (the previous engine goes,
    /// with everything that survived its reloads). draw: frames are drawn (for captures).
    void Launch(std::function<void(platform::Scene&)> build, bool draw = false);
    /// A minimal scene: the game manager and the social services' objects.
    static void SocialScene(platform::Scene& scene);
    /// The same with an ad object (a plain AdNetworks on a root of its own).
    static void SocialSceneWithAds(platform::Scene& scene);

    void RunSeconds(double seconds) { driver_->RunSeconds(seconds); }
    void RunFrames(int frames) { driver_->RunFrames(frames); }
    /// Presses the active button (an open overlay's first) of that name; fails the test without one.
    void Click(const std::string& name);
    /// The social keys of the state dump.
    static nlohmann::json Dump();
    /// Sets a setting in memory.
    static void Set(const std::string& key, nlohmann::json value);

    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime;
    testkit::ScratchFolder scratch{"social-test"};
    std::filesystem::path folder = scratch.Path();
    testkit::ScopedEnvironment pictures{"XDG_PICTURES_DIR", (folder / "Pictures").string()};
    platform::MemoryPrefsStore* prefs = nullptr;

private:
    std::unique_ptr<platform::HeadlessDriver> driver_;
};

}  // namespace vellix::testing
