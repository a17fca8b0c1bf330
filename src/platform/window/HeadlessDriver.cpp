/*
 * Steps the engine by its fixed frame step without consulting a real clock, so game time does not
 * depend on how long a frame takes to compute. Start comes before the run calls, as it applies the
 * setup and loads the scene.
 */
#include "platform/window/HeadlessDriver.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/window/Application.h"
#include "platform/render/Png.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScreenCapture.h"
#include "platform/services/UrlOpener.h"

namespace platform {

HeadlessDriver::HeadlessDriver() : HeadlessDriver(Settings{}) {}

HeadlessDriver::HeadlessDriver(Settings settings) : settings_(settings) {
    if (settings_.draw) target_ = platform::RenderTarget::CreateOffscreen(settings_.width, settings_.height);
    // UI layout reads the screen size even in an undrawn run, so it is set here when there is no
    // target.
    if (!target_) platform::Screen::SetSize(settings_.width, settings_.height);
    engine_ = std::make_unique<platform::Engine>();
}

HeadlessDriver::~HeadlessDriver() {
    engine_.reset();
    target_.reset();
}

void HeadlessDriver::Start(const EngineSetup& setup) {
    platform::Input::Reset();
    // Must precede Apply, because Reset would also drop a full-screen listener installed by the
    // setup.
    platform::Application::Reset();
    platform::UrlOpener::SetDesktopAvailable(false);
    if (target_ && setup.prepareArt) setup.prepareArt();
    setup.Apply(*engine_, target_.get());
    engine_->LoadScene();
}

void HeadlessDriver::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        engine_->RunFrame(engine_->FixedFrameStep());
        platform::Application::FrameDone();
    }
}

void HeadlessDriver::RunSeconds(double seconds) {
    // The 1e-9 absorbs rounding: if sixty steps of 1/60 sum to a hair under 1, no extra frame
    // runs.
    const double end = engine_->UnscaledTime() + seconds - 1e-9;
    while (engine_->UnscaledTime() < end) RunFrames(1);
}

bool HeadlessDriver::SaveScreenshot(const std::string& path) {
    const auto image = platform::ScreenCapture::ReadPixels();
    return image && platform::Png::Save(path, *image);
}

}  // namespace platform
