#pragma once

#include <memory>
#include <string>

#include "platform/setup/EngineSetup.h"

namespace platform {
class Engine;
class RenderTarget;
}  // namespace platform

namespace platform {

/// Runs the game with no window and no sound device: the same renderer draws into an offscreen
/// software surface of the logical size, frames run at the fixed step as fast as they can, and
/// URLs are only logged. Tests, the bot-played demo, benchmarks and scenario runs use it.
class HeadlessDriver {
public:
    struct Settings {
        int width = 540;   ///< screen pixels
        int height = 960;  ///< screen pixels
        bool draw = true;  ///< off: no render target at all (pure logic runs)
    };

    explicit HeadlessDriver(Settings settings);
    HeadlessDriver();
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    /// Adds the modules, makes the sprite library and loads the scene. Without a render target
    /// (SDL refused one, logged) the run goes on undrawn.
    void Start(const EngineSetup& setup);

    /// The engine the driver runs (made with the driver, so it is the running one).
    platform::Engine& GetEngine() { return *engine_; }
    /// The offscreen target, or null when none could be made.
    platform::RenderTarget* Target() { return target_.get(); }

    /// Runs frames at the engine's fixed step.
    void RunFrames(int count);
    /// Runs fixed-step frames until at least seconds of unscaled time have passed.
    void RunSeconds(double seconds);
    /// Writes the last frame drawn to a PNG file; false (logged) when nothing is drawn or the
    /// file cannot be written.
    bool SaveScreenshot(const std::string& path);

private:
    Settings settings_;
    std::unique_ptr<platform::RenderTarget> target_;  // outlives the engine, whose module draws on it
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace platform
