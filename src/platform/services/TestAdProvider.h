#pragma once

#include <atomic>

#include "platform/services/AdProvider.h"

namespace platform {

/// A scriptable provider for tests and headless runs: whether it fills, how long a load takes,
/// how long a video runs and whether showing one fails. The settings may be changed on the frame
/// thread while the worker thread asks.
class TestAdProvider : public AdProvider {
public:
    std::string Name() const override { return "test"; }
    AdAnswer Answer(AdFormat format) override;
    double LoadSeconds(AdFormat /*format*/) const override { return loadSeconds_.load(); }
    double VideoSeconds() const override { return videoSeconds_.load(); }
    bool ShowFails() const override { return showFails_.load(); }

    /// Whether loads are answered with an ad (default on).
    void SetFill(bool fill) { fill_.store(fill); }
    bool Fill() const { return fill_.load(); }
    /// Seconds of game time a load takes (default 0.2).
    void SetLoadSeconds(double seconds) { loadSeconds_.store(seconds); }
    /// Seconds a video runs before it has finished (default 3).
    void SetVideoSeconds(double seconds) { videoSeconds_.store(seconds); }
    /// While on, a video that is shown fails at once.
    void SetShowFails(bool fails) { showFails_.store(fails); }
    /// Load requests answered so far.
    int Answered() const { return answered_.load(); }

private:
    std::atomic<bool> fill_{true};
    std::atomic<double> loadSeconds_{0.2};
    std::atomic<double> videoSeconds_{3.0};
    std::atomic<bool> showFails_{false};
    std::atomic<int> answered_{0};
};

}  // namespace platform
